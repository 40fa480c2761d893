/*
 * Moves the source text between the file and the editor and keeps the modified flag, the encoding,
 * the line end and the file watch in step with it. Opening decodes the bytes; saving encodes the
 * editor's text with the encoding and line end remembered from opening. Both then hand the bytes
 * to the watch, which calls back when another program changes the file.
 */
#include "quarvel_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStringDecoder>

#include "command_ids.h"
#include "dialogs.h"
#include "error_view.h"
#include "file_write.h"
#include "quarvel_view.h"
#include "resources.h"
#include "wait_cursor.h"

namespace {

const std::vector<platform::FileFilter> kFilters = {
    {"LC2 Source Code (*.asm, *.bin, *.hex)", "*.asm;*.bin;*.hex"},
    {"All Files (*.*)", "*.*"},
};

const char* const kNonStandardExtension =
    "The file name specified does not contain one of the\n"
    "standard extensions for LC2 source code.  It is recommended\n"
    "that you use one of the following extensions:\n"
    "\n"
    "\t.bin - binary file\n"
    "\t.hex - hexadecimal file\n"
    "\t.asm - LC2 assembly language\n"
    "\n"
    "Do you wish to continue anyway?";

// Only the last part of the path counts, and in it only what follows the last period: my.asm/prog
// gives an empty string, prog.asm.txt gives txt.
QString Extension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

// A failure box's text: what failed, then the file and the reason.
QString FailureText(const char* what, const QString& path, const QString& reason) {
  return QString::fromLatin1(what) + QStringLiteral("\n\n") +
         QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral(": ") + reason;
}

// Messages carry bytes of the source file, which need not be UTF-8.
QString MessageText(const std::string& text) {
  const QByteArray bytes = QByteArray::fromStdString(text);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The QString type makes the lazy decoder run here, before hasError() is asked. A message ending
  // in the byte E9 is a cut-off UTF-8 sequence, so the Latin-1 reading, which accepts every byte,
  // gives é instead.
  QString decoded = decoder.decode(bytes);
  return decoder.hasError() ? QString::fromLatin1(bytes) : decoded;
}

}  // namespace

const std::vector<platform::FileFilter>& SourceFileFilters() { return kFilters; }

DOZ2Iro::DOZ2Iro()
    : platform::Document(QString::fromLatin1(kAppTitle)),
      m_watch([this] { OnFileChangedOnDisk(); }, [this] { MarkModified(); }) {
  MapCommand(ID_TRANSLATE_BASE2, [this] { OnConvert(ID_TRANSLATE_BASE2); });
  MapCommand(ID_TRANSLATE_BASE16, [this] { OnConvert(ID_TRANSLATE_BASE16); });
  MapCommand(ID_TRANSLATE_ASSEMBLE, [this] { OnAssemble(); });
  MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  for (int id :
       {int{ID_TRANSLATE_BASE2}, int{ID_TRANSLATE_BASE16}, int{ID_TRANSLATE_ASSEMBLE}, int{ID_FILE_PRINT}}) {
    MapUpdate(id, [this](platform::CommandUI& ui) { OnUpdateTranslate(ui); });
  }
}

DOZ2Iro::~DOZ2Iro() = default;

QString DOZ2Iro::DialogFolder() const {
  return GetPathName().isEmpty() ? m_strLastFolder : QFileInfo(GetPathName()).absolutePath();
}

void DOZ2Iro::NoteFolder(const QString& path) { m_strLastFolder = QFileInfo(path).absolutePath(); }

bool DOZ2Iro::OnNewDocument() {
  // The folder of the document that goes stays the dialogs' start.
  if (!GetPathName().isEmpty()) NoteFolder(GetPathName());
  // Stopped first, so a change to the old file cannot raise a question about the new document.
  m_watch.Stop();
  platform::Document::OnNewDocument();
  m_encoding = TextEncoding::Utf8;
  m_lineEnd = LineEnd::Lf;
  if (m_pEditView) m_pEditView->SetSourceText(SourceText{{QString()}, {}, m_encoding, m_lineEnd});
  return true;
}

bool DOZ2Iro::OnOpenDocument(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ReportError(FailureText("Failed to open document.", path, file.errorString()));
    return false;
  }
  // From here on a failed load returns with the flag set; the refusal above leaves flag, text and
  // watch as they were.
  SetModifiedFlag(true);
  QString failure;
  {
    platform::WaitCursor wait;
    // The size is checked on the bytes read too: some files do not know their size beforehand.
    const QByteArray bytes = file.size() > kMaxFileSize ? QByteArray() : file.read(kMaxFileSize + 1);
    // Reading one byte past the limit makes the excess visible: a file whose size() says 0 but
    // which yields 1048576 bytes is refused, while 1048575 passes.
    if (file.size() > kMaxFileSize || bytes.size() > kMaxFileSize) {
      failure = QStringLiteral("The file is too large to open.");
    } else if (file.error() != QFileDevice::NoError) {
      failure = FailureText("Failed to open document.", path, file.errorString());
    } else {
      const SourceText text = DecodeSource(bytes);
      m_encoding = text.encoding;
      m_lineEnd = text.style;
      m_pEditView->SetSourceText(text);
      m_watch.Watch(path, bytes);
    }
  }
  file.close();
  // Reported only now, after the wait cursor's block has ended and the file is closed.
  if (!failure.isEmpty()) {
    ReportError(failure);
    return false;
  }
  SetModifiedFlag(false);
  m_pErrorView->ClearMessages();
  return true;
}

// `text` may change too: Yes switches its encoding to UTF-8, which the caller adopts once the file
// is written. A euro sign in a Latin-1 file makes the first attempt incomplete, brings the
// question, and after Yes is encoded again as UTF-8. Text already in UTF-8 skips the question.
bool DOZ2Iro::EncodeForSaving(const QString& path, SourceText& text, EncodedSource& encoded) {
  encoded = EncodeSource(text);
  if (encoded.complete) return true;
  // Writing '?' for what Latin-1 cannot hold would change the student's text without a word.
  if (text.encoding == TextEncoding::Latin1) {
    const QString question = QStringLiteral(
        "The text holds characters that the file's encoding (Latin-1) cannot hold.\n"
        "Save the whole file as UTF-8 instead?\n\n"
        "Choose No to go back to the text without saving.");
    if (platform::CurrentDialogs().MessageBox(Owner(), question, AppTitle(), platform::Buttons::YesNo,
                                              platform::Icon::Warning) != platform::Answer::Yes) {
      return false;
    }
    text.encoding = TextEncoding::Utf8;
    encoded = EncodeSource(text);
    if (encoded.complete) return true;
  }
  ReportError(FailureText("Failed to save document.", path,
                          QStringLiteral("The text holds characters that UTF-8 cannot hold.")));
  return false;
}

bool DOZ2Iro::OnSaveDocument(const QString& path) {
  SourceText text = m_pEditView->GetSourceText(m_encoding, m_lineEnd);
  EncodedSource encoded;
  if (!EncodeForSaving(path, text, encoded)) return false;
  bool written = false;
  QString reason;
  {
    platform::WaitCursor wait;
    written = WriteFileBytes(path, encoded.bytes, reason);
  }
  if (!written) {
    ReportError(FailureText("Failed to save document.", path, reason));
    return false;
  }
  m_watch.Watch(path, encoded.bytes);
  // Adopted only after the write, so a failed save leaves the remembered encoding as it was and
  // the next one asks again.
  m_encoding = text.encoding;
  SetModifiedFlag(false);
  return true;
}

// Repeated calls add one marker only: "Quarvel - prog.asm" becomes "Quarvel - prog.asm *", and the
// next call finds the star.
void DOZ2Iro::MarkModified() {
  SetModifiedFlag(true);
  QWidget* frame = Owner();
  if (frame && !frame->windowTitle().endsWith(QLatin1Char('*'))) {
    frame->setWindowTitle(frame->windowTitle() + QStringLiteral(" *"));
  }
}

void DOZ2Iro::OnFileChangedOnDisk() {
  const QString question = QStringLiteral("%1 has changed on disk. Reload it?").arg(GetTitle());
  if (platform::CurrentDialogs().MessageBox(Owner(), question, AppTitle(), platform::Buttons::YesNo,
                                            platform::Icon::Warning) != platform::Answer::Yes) {
    // The editor's text is now the one to keep: the next translation saves it first.
    MarkModified();
    return;
  }
  const int line = m_pEditView->LineFromCaret();
  // A reload that fails keeps the editor's text, modified, after saying why.
  if (!OnOpenDocument(GetPathName())) {
    // When the file could not even be opened, the load never touched the flag, so it is set here
    // for both kinds of failure.
    MarkModified();
    return;
  }
  // The caption, built afresh from the title, loses its modified marker.
  SetTitle(GetTitle());
  const int start = m_pEditView->LineIndex(line);
  if (start >= 0) m_pEditView->SetSel(start, start);
}

std::optional<QString> DOZ2Iro::AskSavePath() {
  // Cancel leaves with no path, a standard extension or Yes with the chosen one; No shows the
  // dialog again, starting in the folder just noted if the document has no path yet.
  for (;;) {
    platform::FileDialogRequest request;
    request.filters = kFilters;
    request.promptOverwrite = true;
    request.folder = DialogFolder();
    auto chosen = platform::CurrentDialogs().SaveFile(Owner(), request);
    if (!chosen) return std::nullopt;
    NoteFolder(*chosen);
    const QString extension = Extension(*chosen);
    // The comparison minds case, so prog.ASM brings the question.
    if (extension == "bin" || extension == "hex" || extension == "asm") return chosen;
    if (platform::CurrentDialogs().MessageBox(
            Owner(), QString::fromLatin1(kNonStandardExtension), QStringLiteral("Non-standard Extension"),
            platform::Buttons::YesNo, platform::Icon::None) == platform::Answer::Yes) {
      return chosen;
    }
  }
}

// Without a pane the message is dropped.
void DOZ2Iro::ShowMessage(int line, const std::string& text) {
  if (m_pErrorView) m_pErrorView->AddMessage(line, MessageText(text));
}
