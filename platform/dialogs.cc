#include "dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <algorithm>

namespace platform {

namespace {

Dialogs* g_installed = nullptr;

QMessageBox::Icon ToQtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
  }
  return QMessageBox::Ok;
}

// Qt reads a filter's patterns from the last parentheses of its text, separated by blanks, so the
// shown text carries its patterns there; the patterns given with ";" become that list.
QStringList ToQtFilters(const std::vector<FileFilter>& filters) {
  QStringList list;
  for (const auto& [shown, patterns] : filters) {
    QStringList qtPatterns = patterns.split(';', Qt::SkipEmptyParts);
    // "*.*" means every file, a name without a period too; to Qt it means names with a period.
    for (QString& pattern : qtPatterns) {
      if (pattern == "*.*") pattern = "*";
    }
    list << shown + " (" + qtPatterns.join(' ') + ")";
  }
  return list;
}

// Qt's file dialog reads and writes its folder history in the user's Qt settings; the programs keep
// no settings, so Qt's are sent where nothing can be stored or found.
void KeepNoSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null"); }

void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
  if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
  const QStringList filters = ToQtFilters(request.filters);
  dialog.setNameFilters(filters);
  // The patterns appended for Qt stay out of sight: the user reads each filter's text as given.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
  dialog.setOption(QFileDialog::ReadOnly, false);
}

std::optional<QString> Run(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

Dialogs& CurrentDialogs() {
  static QtDialogs real;
  return g_installed ? *g_installed : real;
}

void SetDialogs(Dialogs* dialogs) { g_installed = dialogs; }

Answer QtDialogs::MessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                             Icon icon) {
  QMessageBox box(ToQtIcon(icon), caption, text, ToQtButtons(buttons), owner);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::Ok;
  }
}

std::optional<QString> QtDialogs::OpenFile(QWidget* owner, const FileDialogRequest& request) {
  KeepNoSettings();
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  Prepare(dialog, request);
  return Run(dialog);
}

std::optional<QString> QtDialogs::SaveFile(QWidget* owner, const FileDialogRequest& request) {
  KeepNoSettings();
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  Prepare(dialog, request);
  return Run(dialog);
}

std::optional<int> QtDialogs::AskInteger(QWidget* owner, const IntegerRequest& request) {
  QInputDialog dialog(owner);
  dialog.setWindowTitle(request.title);
  dialog.setLabelText(request.label);
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setIntRange(request.minimum, request.maximum);
  dialog.setIntValue(request.value);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.intValue();
}

bool QtDialogs::Print(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::PrintSetup(QWidget* owner, QPrinter& printer) {
  QPageSetupDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtDialogs::Password(QWidget* owner, const QString& caption, const QString& prompt) {
  QInputDialog dialog(owner);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Password);
  std::optional<QString> answer;
  if (dialog.exec() == QDialog::Accepted) answer = dialog.textValue();
  // The box's own copy goes before the dialog does.
  if (auto* box = dialog.findChild<QLineEdit*>()) {
    QString typed = box->text();
    WipeText(typed);
    box->clear();
  }
  return answer;
}

void WipeText(QString& text) {
  // data() detaches: only this copy's characters are overwritten, never those of a shared one.
  std::fill(text.data(), text.data() + text.size(), QChar(u'\0'));
  text.clear();
}

}  // namespace platform
