/*
 * Answers dialog calls from queues that a test fills beforehand, and keeps what was asked so the
 * test can check it afterwards. A call records its request first, then takes the front of its
 * queue. The open and save dialogs draw on one shared queue, so their answers must be queued in
 * the order the dialogs will appear. Printing has no queue: the calls are counted and a callback,
 * given the printer, decides the result.
 */
#include "scripted_dialogs.h"

namespace platform {

Answer ScriptedDialogs::MessageBox(QWidget*, const QString& text, const QString& caption, Buttons buttons,
                                   Icon icon) {
  boxes.push_back({text, caption, buttons, icon});
  if (boxAnswers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  Answer answer = boxAnswers.front();
  boxAnswers.pop_front();
  return answer;
}

std::optional<QString> ScriptedDialogs::NextFile() {
  std::optional<QString> answer;
  if (!fileAnswers.empty()) {
    // An entry queued as nullopt cancels the dialog just as an empty queue does, but it uses up
    // its place in the script.
    answer.swap(fileAnswers.front());
    fileAnswers.pop_front();
  }
  return answer;
}

std::optional<QString> ScriptedDialogs::OpenFile(QWidget*, const FileDialogRequest& request) {
  openRequests.push_back(request);
  return NextFile();
}

std::optional<QString> ScriptedDialogs::SaveFile(QWidget*, const FileDialogRequest& request) {
  saveRequests.push_back(request);
  return NextFile();
}

std::optional<int> ScriptedDialogs::AskInteger(QWidget*, const IntegerRequest& request) {
  integerRequests.push_back(request);
  if (integerAnswers.empty()) return std::nullopt;
  const std::optional<int> answer = integerAnswers.front();
  integerAnswers.pop_front();
  return answer;
}

bool ScriptedDialogs::Print(QWidget*, QPrinter& printer) {
  ++printCalls;
  return printAnswer(printer);
}

bool ScriptedDialogs::PrintSetup(QWidget*, QPrinter& printer) {
  ++printSetupCalls;
  return printSetupAnswer(printer);
}

std::optional<QString> ScriptedDialogs::Password(QWidget*, const QString& caption, const QString& prompt) {
  passwordRequests.push_back({caption, prompt});
  std::optional<QString> answer;
  if (!passwordAnswers.empty()) {
    answer.swap(passwordAnswers.front());
    passwordAnswers.pop_front();
  }
  return answer;
}

}  // namespace platform
