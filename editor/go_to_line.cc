/*
 * Asks for a number from 1 to the block count, and moves the caret and the focus only if one comes
 * back; a dismissed dialog changes nothing.
 */
#include "go_to_line.h"

#include <QTextBlock>

#include "code_editor.h"
#include "dialogs.h"

void AskGoToLine(CCodeEditor& editor) {
  const int lines = editor.blockCount();
  const platform::IntegerRequest request{QStringLiteral("Go to Line"),
                                         QStringLiteral("Line number (1 - %1):").arg(lines),
                                         editor.textCursor().blockNumber() + 1, 1, lines};
  if (const std::optional<int> line = platform::CurrentDialogs().AskInteger(editor.window(), request)) {
    editor.GoToLine(*line);
    editor.setFocus();
  }
}
