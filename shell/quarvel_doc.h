#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "dialogs.h"
#include "document.h"
#include "file_watch.h"
#include "message_sink.h"
#include "print_text.h"
#include "source_text.h"

class CErrorView;
class CTranslationRun;
class QPrinter;
class CQuarvelView;

/// The filter list of the Open and Save dialogs.
const std::vector<platform::FileFilter>& SourceFileFilters();

/// The largest file that can be opened: one byte less than 1 MiB.
constexpr qint64 kMaxFileSize = 1048575;

/// The source document: the one file Quarvel edits, its two views and the running translation.
/// The editor holds the text; the document keeps no copy.
class DOZ2Iro : public platform::Document, public CTranslationTarget {
 public:
  DOZ2Iro();
  ~DOZ2Iro() override;

  /// The message pane; set by the pane when it is created.
  CErrorView* m_pErrorView = nullptr;
  /// The editor; set by the editor when it is created.
  CQuarvelView* m_pEditView = nullptr;
  // m_nErrors, the error count of the running or last translation, comes from CTranslationTarget.

  /// How the file's bytes map to the editor's text, kept so a save writes the same bytes.
  TextEncoding GetEncoding() const { return m_encoding; }

  /// Translate > Convert Base 2 and Convert Base 16 (`id` says which).
  void OnConvert(int id);
  /// Translate > Assemble.
  void OnAssemble();
  /// The enable rule of the translate commands and of File > Print.
  void OnUpdateTranslate(platform::CommandUI& ui);
  /// File > Print when the message pane is the active view.
  void OnFilePrint();
  /// Prints the editor's text as it stands, saved or not, on Printer(): after the print dialog when
  /// `withDialog`, otherwise at once.
  PrintOutcome PrintEditorText(bool withDialog);
  /// The printer of the run: what Print Setup and the print dialog choose serves the later jobs.
  QPrinter& Printer();

  /// Where the Open and Save dialogs start: the document's folder, else the last folder used in this
  /// run (kept in memory only).
  QString DialogFolder() const;
  /// Notes the folder of `path`, chosen in a file dialog, as the last one used.
  void NoteFolder(const QString& path);

  /// Marks the document modified, and the main window's title with it.
  void MarkModified();

  bool OnNewDocument() override;
  bool OnOpenDocument(const QString& path) override;
  bool OnSaveDocument(const QString& path) override;

 protected:
  std::optional<QString> AskSavePath() override;
  void ShowMessage(int line, const std::string& text) override;

 private:
  /// The first step of every translate command: resets the count, saves a modified document (through
  /// the Save dialog when it has no path) and starts the run; nothing when the document stays modified.
  std::unique_ptr<CTranslationRun> PrepareTranslation();

  /// The bytes to write; when Latin-1 cannot hold the text, the user may choose UTF-8 instead.
  /// False, after telling the user when they did not decide it, when nothing is to be written.
  bool EncodeForSaving(const QString& path, SourceText& text, EncodedSource& encoded);

  /// Another program changed the file: Yes reloads it, No keeps the text, which is then modified.
  void OnFileChangedOnDisk();

  TextEncoding m_encoding = TextEncoding::Utf8;
  LineEnd m_lineEnd = LineEnd::Lf;
  QString m_strLastFolder;
  std::unique_ptr<QPrinter> m_pPrinter;
  CFileWatch m_watch;
};
