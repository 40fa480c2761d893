#include "document.h"

#include <QDir>
#include <QFileInfo>

#include "dialogs.h"

namespace platform {

namespace {
const QString kUntitled = QStringLiteral("Untitled");
}

Document::Document(QString appTitle) : m_strAppTitle(std::move(appTitle)), m_strTitle(kUntitled) {
  MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  MapCommand(ID_FILE_SAVE_AS, [this] { DoSave(QString()); });
}

void Document::SetPathName(const QString& path) {
  // The full path: the translations name it in their messages, and it must outlive a change of folder.
  m_strPathName = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  m_bFileToCreate = false;
  SetTitle(QFileInfo(path).fileName());
}

void Document::SetTitle(const QString& title) {
  m_strTitle = title;
  if (titleChanged) titleChanged();
}

bool Document::SaveModified() {
  if (!IsModified()) return true;
  // The question names the file by its name alone, as the title does.
  const QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
  switch (CurrentDialogs().MessageBox(m_pOwner, QStringLiteral("Save changes to %1?").arg(name),
                                      m_strAppTitle, Buttons::YesNoCancel, Icon::Warning)) {
    case Answer::Yes:
      return DoFileSave();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

bool Document::DoFileSave() {
  const QFileInfo file(m_strPathName);
  if (m_bFileToCreate && !file.exists() && file.dir().exists()) return DoSave(m_strPathName);
  if (m_strPathName.isEmpty() || !file.exists() || !file.isWritable()) return DoSave(QString());
  return DoSave(m_strPathName);
}

bool Document::DoSave(const QString& path) {
  QString target = path;
  if (target.isEmpty()) {
    auto chosen = AskSavePath();
    if (!chosen) return false;
    target = *chosen;
  }
  if (!OnSaveDocument(target)) return false;
  SetPathName(target);
  return true;
}

bool Document::NewDocument() {
  if (!SaveModified()) return false;
  return OnNewDocument();
}

bool Document::OpenDocumentFile(const QString& path) {
  if (!SaveModified()) return false;
  // The user may have kept changes unsaved; the flag must tell only whether the step began loading.
  const bool wasModified = IsModified();
  SetModifiedFlag(false);
  if (!OnOpenDocument(path)) {
    // A step that failed after it marked the document modified has already replaced its contents.
    if (IsModified()) {
      SetModifiedFlag(false);
      OnNewDocument();
    } else {
      SetModifiedFlag(wasModified);
    }
    return false;
  }
  SetPathName(path);
  return true;
}

bool Document::NewDocumentAt(const QString& path) {
  if (!NewDocument()) return false;
  SetPathName(path);
  m_bFileToCreate = true;
  return true;
}

bool Document::OnNewDocument() {
  m_strPathName.clear();
  SetModifiedFlag(false);
  SetTitle(kUntitled);
  return true;
}

std::optional<QString> Document::AskSavePath() {
  FileDialogRequest request;
  request.promptOverwrite = true;
  return CurrentDialogs().SaveFile(m_pOwner, request);
}

void Document::ReportError(const QString& text) const {
  CurrentDialogs().MessageBox(m_pOwner, text, m_strAppTitle, Buttons::Ok, Icon::Warning);
}

}  // namespace platform
