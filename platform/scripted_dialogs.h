#pragma once

#include <QStringList>
#include <deque>
#include <functional>

#include "dialogs.h"

namespace platform {

/// Dialogs for tests: each call is recorded and answered from a script queued beforehand.
/// An unscripted message box answers Ok (or No for a question); an unscripted file dialog or
/// number box cancels.
class ScriptedDialogs : public Dialogs {
 public:
  struct Box {
    QString text, caption;
    Buttons buttons;
    Icon icon;
  };

  ScriptedDialogs() { SetDialogs(this); }
  ~ScriptedDialogs() override { SetDialogs(nullptr); }

  std::deque<Answer> boxAnswers;
  std::deque<std::optional<QString>> fileAnswers;
  std::deque<std::optional<int>> integerAnswers;
  /// Answers of the password dialog; unscripted, it cancels.
  std::deque<std::optional<QString>> passwordAnswers;
  /// Called with the printer when the print dialog would show; returns whether to print.
  std::function<bool(QPrinter&)> printAnswer = [](QPrinter&) { return false; };
  std::function<bool(QPrinter&)> printSetupAnswer = [](QPrinter&) { return false; };

  std::vector<Box> boxes;
  std::vector<FileDialogRequest> openRequests, saveRequests;
  std::vector<IntegerRequest> integerRequests;
  struct PasswordRequest {
    QString caption, prompt;
  };
  std::vector<PasswordRequest> passwordRequests;
  int printCalls = 0, printSetupCalls = 0;

  Answer MessageBox(QWidget*, const QString& text, const QString& caption, Buttons buttons,
                    Icon icon) override;
  std::optional<QString> OpenFile(QWidget*, const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(QWidget*, const FileDialogRequest& request) override;
  std::optional<int> AskInteger(QWidget*, const IntegerRequest& request) override;
  bool Print(QWidget*, QPrinter& printer) override;
  bool PrintSetup(QWidget*, QPrinter& printer) override;
  std::optional<QString> Password(QWidget*, const QString& caption, const QString& prompt) override;

 private:
  std::optional<QString> NextFile();
};

}  // namespace platform
