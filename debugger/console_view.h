#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

/// The Console pane: the program's output as it is written, and the keys typed into it, which go
/// to the program's keyboard. Return types a line feed.
class CConsoleView : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CConsoleView(QWidget* parent = nullptr);

  /// The longest line the pane holds: a longer one goes on in the next line of the pane.
  static constexpr int kMaxLineLength = 1000;

  /// Adds bytes the program wrote; each byte is the character of the same code.
  void AppendOutput(const std::string& bytes);
  /// Keys typed, as the bytes the keyboard hands the program.
  std::function<void(const std::string& keys)> typed;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
