#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QWidget;
class QPrinter;

namespace platform {

enum class Icon { None, Information, Warning, Error };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

/// One filter of a file dialog: the text shown and its patterns, separated by ";".
using FileFilter = std::pair<QString, QString>;

struct FileDialogRequest {
  QString title;  // empty: the platform's default title
  std::vector<FileFilter> filters;
  QString initialName;
  QString folder;  // where the dialog starts; empty: the platform's choice
  QString defaultSuffix;
  bool fileMustExist = false;
  bool promptOverwrite = false;
};

/// A whole number asked of the user, in a small box with a text and a field.
struct IntegerRequest {
  QString title;
  QString label;
  int value = 0;
  int minimum = 0;
  int maximum = 0;
};

/// Every question the programs ask the user goes through here, so tests can script the answers.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                            Icon icon) = 0;
  /// The chosen full path, or nothing when cancelled.
  virtual std::optional<QString> OpenFile(QWidget* owner, const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFile(QWidget* owner, const FileDialogRequest& request) = 0;
  /// A number from `minimum` to `maximum`, `value` offered first; nothing when cancelled.
  virtual std::optional<int> AskInteger(QWidget* owner, const IntegerRequest& request) = 0;
  /// The print dialog on `printer`; false when cancelled.
  virtual bool Print(QWidget* owner, QPrinter& printer) = 0;
  /// The page and printer setup dialog on `printer`; false when cancelled.
  virtual bool PrintSetup(QWidget* owner, QPrinter& printer) = 0;
  /// A small dialog that asks for a password with `prompt`, showing a blob for each character typed;
  /// the text entered, or nothing when cancelled. The dialog keeps no copy.
  virtual std::optional<QString> Password(QWidget* owner, const QString& caption, const QString& prompt) = 0;
};

/// The dialogs in force: the real ones unless a test installed its own.
Dialogs& CurrentDialogs();
/// Installs `dialogs` (not owned); null restores the real ones.
void SetDialogs(Dialogs* dialogs);

/// The real dialogs, built on Qt's.
class QtDialogs : public Dialogs {
 public:
  Answer MessageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                    Icon icon) override;
  std::optional<QString> OpenFile(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<int> AskInteger(QWidget* owner, const IntegerRequest& request) override;
  bool Print(QWidget* owner, QPrinter& printer) override;
  bool PrintSetup(QWidget* owner, QPrinter& printer) override;
  std::optional<QString> Password(QWidget* owner, const QString& caption, const QString& prompt) override;
};

/// Overwrites the characters of `text`, then empties it: for a password once it has been used.
void WipeText(QString& text);

}  // namespace platform
