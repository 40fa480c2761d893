/*
 * Gets the current document ready for debugging: it decides whether the document can run, finds
 * its object file, and translates again only when that file is out of date. BuildProgram goes
 * through saving, translating and reading the object in that order, and gives up with nullopt at
 * the first step that fails.
 */
#include <QFile>
#include <QFileInfo>

#include "command_ids.h"
#include "dialogs.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "strip_extension.h"

namespace {

QString Suffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

bool DOZ2Iro::CanRun() const {
  // A document without a path has no suffix to judge by, so having some text is enough.
  if (GetPathName().isEmpty()) return m_pEditView && !m_pEditView->document()->isEmpty();
  const QString suffix = Suffix(GetPathName());
  return suffix == "asm" || suffix == "bin" || suffix == "hex";
}

QString DOZ2Iro::ObjectPath() const {
  return QFile::decodeName(
      QByteArray::fromStdString(StripExtension(QFile::encodeName(GetPathName()).toStdString()) + ".obj"));
}

bool DOZ2Iro::ObjectUpToDate() const {
  const QFileInfo object(ObjectPath());
  if (!object.exists() || object.lastModified() < QFileInfo(GetPathName()).lastModified()) return false;
  if (Suffix(GetPathName()) == "bin" || Suffix(GetPathName()) == "hex") return true;
  // For assembled source the time alone does not do: BuildProgram hands out m_lastAssembly along
  // with the object, so the file must be the very one last recorded, with its time unchanged.
  return object.absoluteFilePath() == QFileInfo(m_strLastObject).absoluteFilePath() &&
         object.lastModified() == m_lastObjectTime;
}

std::optional<DebugProgram> DOZ2Iro::BuildProgram() {
  if (IsModified() || GetPathName().isEmpty() || !ObjectUpToDate()) {
    // The translate command the file's kind calls for; a new document is named by its save first.
    if (IsModified()) DoFileSave();
    // A flag that is still set means the save did not happen, and translating would then miss the
    // latest edits.
    if (IsModified()) return std::nullopt;
    // Read only after the save, which may have given the document a new path.
    const QString suffix = Suffix(GetPathName());
    if (suffix == "bin" || suffix == "hex") {
      OnConvert(suffix == "bin" ? ID_TRANSLATE_BASE2 : ID_TRANSLATE_BASE16);
    } else {
      OnAssemble();
    }
    if (m_nErrors != 0) return std::nullopt;
  }
  QFile file(ObjectPath());
  if (!file.open(QIODevice::ReadOnly)) {
    platform::CurrentDialogs().MessageBox(Owner(), QStringLiteral("Unexpected error reading the object file"),
                                          QStringLiteral("Error"), platform::Buttons::Ok,
                                          platform::Icon::Error);
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  DebugProgram program;
  program.object.assign(bytes.begin(), bytes.end());
  if (Suffix(GetPathName()) != "bin" && Suffix(GetPathName()) != "hex") program.assembled = m_lastAssembly;
  return program;
}
