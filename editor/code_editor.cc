/*
 * Qt signals and events drive most of this code: edits, caret moves, scrolling, and font and
 * palette changes each reach a handler that brings the margin widget, the tint of the caret's line
 * or the marks up to date. The margin is a child laid over space reserved by the viewport's left
 * margin, so its width and that reserved space must change together. Marks are stored on the text
 * blocks, and m_bHasMarks only records that one was ever added, so that editing costs nothing
 * extra until then. Lines count from 0 except in GoToLine.
 */
#include "code_editor.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>

#include "asm_highlighter.h"
#include "line_margin.h"

namespace {

// A colour `amount` of the way from `from` to `to`.
QColor Blend(const QColor& from, const QColor& to, double amount) {
  // Each channel moves separately: at 0.15, a channel going from 1.0 to 0.0 ends at 0.85. Alpha is
  // not carried over, so the result is opaque.
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * amount),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * amount),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

// The blanks and tabs that start `text`, up to `column` at most.
QString LeadingBlanks(const QString& text, int column) {
  int end = 0;
  while (end < column && end < text.size() && (text[end] == u' ' || text[end] == u'\t')) ++end;
  return text.left(end);
}

}  // namespace

CCodeEditor::CCodeEditor(QWidget* parent)
    : QPlainTextEdit(parent),
      m_pMargin(new CLineMargin(this)),
      m_pHighlighter(new CAsmHighlighter(document(), palette().color(QPalette::Base))) {
  connect(this, &QPlainTextEdit::blockCountChanged, this, &CCodeEditor::UpdateMarginWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &CCodeEditor::UpdateMargin);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CCodeEditor::FollowCaret);
  // The count of removed characters is ignored, since a deletion still reports the position whose
  // line it changed.
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) { ClearEditedMarks(position, added); });
  UpdateMarginWidth();
  HighlightCaretLine();
}

void CCodeEditor::AddLineMark(int line, editor::MarkKind kind, const QString& tip) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  editor::AddMark(block, kind, tip);
  m_bHasMarks = true;
  m_pMargin->update();
}

void CCodeEditor::ClearLineMarks(editor::MarkKind kind) {
  if (!m_bHasMarks) return;
  editor::RemoveAllMarks(*document(), kind);
  m_pMargin->update();
}

bool CCodeEditor::LineHasMark(int line, editor::MarkKind kind) const {
  // A line outside the text gives an invalid block, which has no user data, so the answer is
  // false.
  return editor::HasMark(document()->findBlockByNumber(line), kind);
}

QString CCodeEditor::LineMarkTips(int line) const {
  return editor::MarkTips(document()->findBlockByNumber(line));
}

void CCodeEditor::GoToLine(int number) {
  // A text has at least one block, so the range is never empty: with 20 lines, 0 goes to block 0
  // and 99 to block 19.
  const QTextBlock block = document()->findBlockByNumber(std::clamp(number, 1, blockCount()) - 1);
  const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
  // Decided before the caret moves, so that any scrolling the move brings cannot make a hidden
  // line count as seen. A line cut off at either edge counts as out of sight.
  const bool inSight = box.top() >= 0 && box.bottom() <= viewport()->height();
  setTextCursor(QTextCursor(block));
  if (!inSight) centerCursor();
}

void CCodeEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateMarginWidth();
  if (event->type() == QEvent::PaletteChange) {
    m_pHighlighter->SetBackground(palette().color(QPalette::Base));
    // Called directly because FollowCaret would return early: the caret's line is the same, only
    // its colours are new.
    HighlightCaretLine();
  }
}

void CCodeEditor::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries KeypadModifier, which is masked out. Return with Shift or another
  // modifier goes to the base class.
  const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plainReturn && !isReadOnly() && InsertIndentedLineBreak()) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool CCodeEditor::InsertIndentedLineBreak() {
  QTextCursor cursor = textCursor();
  const QTextBlock block = document()->findBlock(cursor.selectionStart());
  // Stopping at the caret keeps the indent from growing: in "    X" with the caret at column 2,
  // two blanks are copied and two already follow, so X stays at column 4. With a selection, its
  // first line counts.
  const QString indent = LeadingBlanks(block.text(), cursor.selectionStart() - block.position());
  // Without an indent the editor's own Return does the same.
  if (indent.isEmpty()) return false;
  // One edit block makes the break and its indent a single Undo step. insertBlock() also removes
  // the selected text.
  cursor.beginEditBlock();
  cursor.insertBlock();
  cursor.insertText(indent);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  return true;
}

void CCodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  m_pMargin->setGeometry(QRect(area.left(), area.top(), m_pMargin->WidthNeeded(), area.height()));
}

void CCodeEditor::UpdateMarginWidth() {
  const int width = m_pMargin->WidthNeeded();
  // Changing the viewport margins lays the scroll area out again, so it is done only for a new
  // width.
  if (viewportMargins().left() != width) setViewportMargins(width, 0, 0, 0);
  const QRect area = contentsRect();
  m_pMargin->setGeometry(QRect(area.left(), area.top(), width, area.height()));
}

void CCodeEditor::UpdateMargin(const QRect& rect, int dy) {
  // Scrolling shifts the pixels already drawn. Otherwise only the changed rows are repainted; the
  // viewport has no top margin, so its y values fit the margin too.
  if (dy != 0) {
    m_pMargin->scroll(0, dy);
  } else {
    m_pMargin->update(0, rect.y(), m_pMargin->width(), rect.height());
  }
}

void CCodeEditor::FollowCaret() {
  // Within its line the caret leaves the tint and the margin alone: setting them again would
  // repaint both at every key typed.
  const QList<QTextEdit::ExtraSelection> lit = extraSelections();
  // The stored cursor moves with the text, so this comparison still holds after lines are inserted
  // above.
  if (!lit.isEmpty() && lit.front().cursor.block() == textCursor().block()) return;
  HighlightCaretLine();
}

void CCodeEditor::HighlightCaretLine() {
  QTextEdit::ExtraSelection line;
  // A faint tint of the selection colour, so it reads on light and dark palettes alike.
  line.format.setBackground(
      Blend(palette().color(QPalette::Base), palette().color(QPalette::Highlight), 0.15));
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  // With a selection kept, the tint would cover all the selected text instead of the caret's line.
  line.cursor.clearSelection();
  setExtraSelections({line});
  // The caret line's number stands out in the margin.
  m_pMargin->update();
}

void CCodeEditor::ClearEditedMarks(int position, int added) {
  if (!m_bHasMarks) return;
  // The end is held to the last valid position: "ab" counts 3 characters, so that is 2. The block
  // at the end is included, so inserting "new\n" at 0 also clears the line that starts at 4.
  const QTextBlock last = document()->findBlock(std::min(position + added, document()->characterCount() - 1));
  for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
    if (editor::HasMarks(block)) {
      editor::RemoveEditedMarks(block);
      m_pMargin->update();
    }
    if (block == last) break;
  }
}
