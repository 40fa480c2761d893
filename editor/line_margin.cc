/*
 * Painting and hit-testing both walk the editor's blocks from the first visible one downwards and
 * keep no positions between calls. Block boxes are in viewport coordinates and serve directly as
 * margin coordinates, so the two widgets must start at the same height. Tooltips and clicks turn a
 * y into a line through LineAt, and WidthNeeded reserves the columns that paintEvent draws in.
 */
#include "line_margin.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>

#include "code_editor.h"
#include "line_marks.h"

namespace {

// A gap of this many pixels on either side of the numbers.
constexpr int kNumberPadding = 4;

// The error mark: a red badge with a white "!", unlike the round dot other marks may draw.
void PaintErrorMark(QPainter& painter, const QRect& cell) {
  // The inset keeps the badge off the cell's edges: a 16-pixel cell gives a 13-pixel badge with
  // corners of radius 3.25.
  const QRectF badge = QRectF(cell).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xd3, 0x2f, 0x2f));
  painter.drawRoundedRect(badge, badge.width() / 4, badge.width() / 4);
  // Text is drawn with the pen, so the NoPen used for the badge has to be replaced.
  painter.setPen(Qt::white);
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
}

}  // namespace

CLineMargin::CLineMargin(CCodeEditor* editor) : QWidget(editor), m_pEditor(editor) {
  // Qt then erases nothing before painting, so paintEvent must fill the whole area it is asked to
  // update.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

int CLineMargin::MarkColumnWidth() const { return fontMetrics().height(); }

int CLineMargin::WidthNeeded() const {
  // 9 lines need one digit and 10 need two, so the width changes only at powers of ten.
  const int digits = static_cast<int>(QString::number(std::max(1, m_pEditor->blockCount())).size());
  return MarkColumnWidth() + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 2 * kNumberPadding;
}

QRect CLineMargin::MarkCell(int top, int height) const {
  // With a 16-pixel column, a 12-pixel line gives a 12-pixel cell at x 2, and a 20-pixel line a
  // 16-pixel cell 2 pixels below its top.
  const int side = std::min(MarkColumnWidth(), height);
  return {(MarkColumnWidth() - side) / 2, top + (height - side) / 2, side, side};
}

int CLineMargin::LineAt(int y) const {
  for (QTextBlock block = m_pEditor->firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF box = m_pEditor->blockBoundingGeometry(block).translated(m_pEditor->contentOffset());
    // Blocks run downwards, so none after this one can hold y. The bottom edge is excluded below,
    // which gives a shared edge to the lower line.
    if (box.top() > y) break;
    if (block.isVisible() && y < box.bottom()) return block.blockNumber();
  }
  return -1;
}

bool CLineMargin::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int line = LineAt(help->pos().y());
    const QString tips =
        line < 0 ? QString() : editor::MarkTips(m_pEditor->document()->findBlockByNumber(line));
    if (tips.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tips, this);
    }
    // The event counts as handled even without a tip, so QWidget's own tooltip handling does not
    // run.
    return true;
  }
  return QWidget::event(event);
}

void CLineMargin::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setRenderHint(QPainter::Antialiasing);
  const int caretLine = m_pEditor->textCursor().blockNumber();
  const QColor numberColour = palette().color(QPalette::PlaceholderText);
  const QColor caretColour = palette().color(QPalette::WindowText);
  const int numberRight = width() - kNumberPadding;
  const QPointF offset = m_pEditor->contentOffset();
  for (QTextBlock block = m_pEditor->firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF box = m_pEditor->blockBoundingGeometry(block).translated(offset);
    if (box.top() > event->rect().bottom()) break;
    if (!block.isVisible() || box.bottom() < event->rect().top()) continue;
    const int top = static_cast<int>(box.top());
    // The block's first line holds the number and the marks.
    const QTextLayout* layout = block.layout();
    // A wrapped block is taller than one line; using its first line's height keeps the number and
    // mark beside the start of the text.
    const int height =
        static_cast<int>(layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : box.height());
    painter.setPen(block.blockNumber() == caretLine ? caretColour : numberColour);
    painter.drawText(QRect(0, top, numberRight, height), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(block.blockNumber() + 1));
    if (editor::HasMark(block, editor::MarkKind::Error)) {
      // PaintErrorMark changes the pen, brush and font; without the restore, the numbers below
      // would be drawn bold.
      painter.save();
      PaintErrorMark(painter, MarkCell(top, height));
      painter.restore();
    }
  }
}

void CLineMargin::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int line = LineAt(event->position().toPoint().y());
  if (line >= 0) emit clicked(line);
}
