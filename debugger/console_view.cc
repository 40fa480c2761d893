#include "console_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace {
// The output kept in the pane; older lines scroll away.
constexpr int kMaxLines = 10000;
}  // namespace

CConsoleView::CConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("consoleView"));
  setReadOnly(true);
  // Read-only text still takes the focus and the keys, for the program's keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setMaximumBlockCount(kMaxLines);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setPlaceholderText(QStringLiteral("The program's output; keys typed here go to its keyboard."));
}

void CConsoleView::AppendOutput(const std::string& bytes) {
  if (bytes.empty()) return;
  QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  text.remove(QLatin1Char('\r'));
  // A program that never writes a line feed would grow one line without end, past the line limit
  // and slower with every character added; long lines are cut where the pane's width wraps them.
  int column = document()->lastBlock().length() - 1;
  QString shown;
  shown.reserve(text.size() + text.size() / kMaxLineLength + 1);
  for (const QChar c : text) {
    if (c != QLatin1Char('\n') && column == kMaxLineLength) {
      shown += QLatin1Char('\n');
      column = 0;
    }
    shown += c;
    column = c == QLatin1Char('\n') ? 0 : column + 1;
  }
  text = shown;
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CConsoleView::keyPressEvent(QKeyEvent* event) {
  QString text = event->text();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) text = QStringLiteral("\n");
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (text.isEmpty() || (command && text.at(0).isPrint())) return QPlainTextEdit::keyPressEvent(event);
  const QByteArray bytes = text.toLatin1();
  if (typed) typed(bytes.toStdString());
  event->accept();
}
