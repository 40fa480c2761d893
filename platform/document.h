#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "command.h"

class QWidget;

namespace platform {

/// Command ids the single-document framework handles itself.
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;

/// The one document of a single-document program: path, title, modified flag, and the framework's
/// new, open, save and save-as procedures around the hooks a program overrides.
class Document : public CommandTarget {
 public:
  /// `appTitle` captions the framework's boxes.
  explicit Document(QString appTitle);

  const QString& GetPathName() const { return m_strPathName; }
  /// The file name, or "Untitled".
  const QString& GetTitle() const { return m_strTitle; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  /// Sets the path, made full, and takes its file name as the title.
  void SetPathName(const QString& path);
  void SetTitle(const QString& title);

  /// The window that owns the document's boxes.
  void SetOwner(QWidget* owner) { m_pOwner = owner; }
  QWidget* Owner() const { return m_pOwner; }
  /// Called after every SetTitle: the frame builds its caption from the title.
  std::function<void()> titleChanged;

  /// Offers to save a modified document: "Save changes to %1?" Yes, No, Cancel.
  /// False when the user cancelled or the save failed: the caller must not go on.
  bool SaveModified();
  /// File > Save: to the path when its file exists and may be written, or when the document was
  /// started on a file still to be created and its folder exists; otherwise through the dialog.
  bool DoFileSave();
  /// Saves to `path`, or asks for a path when it is empty; on success the document takes the path.
  bool DoSave(const QString& path);

  /// File > New: offers to save, then runs the new-document step.
  bool NewDocument();
  /// File > Open on `path`: offers to save, then runs the open-document step. A step that failed
  /// after it had begun changing the document leaves a new, empty document.
  bool OpenDocumentFile(const QString& path);
  /// A new, empty document named `path`, a file that does not exist yet: the first Save creates it.
  bool NewDocumentAt(const QString& path);

 protected:
  /// The new-document step: empty path, title "Untitled", not modified.
  virtual bool OnNewDocument();
  /// Loads the file; false, after telling the user, when it could not.
  virtual bool OnOpenDocument(const QString& path) = 0;
  /// Writes the file; false, after telling the user, when it could not.
  virtual bool OnSaveDocument(const QString& path) = 0;
  /// The save step's question for a path; nothing when the user cancelled.
  virtual std::optional<QString> AskSavePath();

  /// Shows one of the framework's boxes: OK, warning icon, caption the application title.
  void ReportError(const QString& text) const;
  const QString& AppTitle() const { return m_strAppTitle; }

 private:
  QString m_strAppTitle;
  QString m_strPathName;
  QString m_strTitle;
  bool m_bModified = false;
  bool m_bFileToCreate = false;  // the path names the file NewDocumentAt promised to create
  QWidget* m_pOwner = nullptr;
};

}  // namespace platform
