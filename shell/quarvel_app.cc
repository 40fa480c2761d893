/*
 * Starts the program and carries out its command line: open a file, begin a new one, or print and
 * end. InitInstance builds the document, then the frame around it, then the router. Create must
 * succeed before a file is loaded, because the document writes into an editor that is set only
 * when the views are created. Later commands arrive through the handlers mapped in the
 * constructor.
 */
#include "quarvel_app.h"

#include <QFile>
#include <QPrinter>
#include <filesystem>
#include <system_error>

#include "command_ids.h"
#include "dialogs.h"
#include "main_frame.h"
#include "print_text.h"
#include "printer_choice.h"
#include "quarvel_doc.h"
#include "resources.h"

namespace {

// True when nothing is at `path`; false when there is something, or it cannot be told (no permission).
bool IsMissingFile(const QString& path) {
  std::error_code error;
  const auto status = std::filesystem::status(QFile::encodeName(path).toStdString(), error);
  // An empty path does not count as missing, so it goes to OpenDocumentFile, not NewDocumentAt.
  return !path.isEmpty() && status.type() == std::filesystem::file_type::not_found;
}

}  // namespace

CQuarvelApp::CQuarvelApp() {
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
  MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

// The frame's views point into the document, so the frame goes first.
CQuarvelApp::~CQuarvelApp() { m_pMainWnd.reset(); }

bool CQuarvelApp::InitInstance(const CCommandLineInfo& info) {
  m_pDocument = std::make_unique<DOZ2Iro>();
  m_pMainWnd = std::make_unique<CMainFrame>(*m_pDocument);
  // The list comes from a function because the active view changes; the view stands first and so
  // can take a command, such as Print, before the document.
  m_pRouter = std::make_unique<platform::CommandRouter>([this] {
    return std::vector<platform::CommandTarget*>{m_pMainWnd->GetActiveView(), m_pDocument.get(),
                                                 m_pMainWnd.get(), this};
  });
  if (!m_pMainWnd->Create(*m_pRouter)) return false;
  if (info.m_nShellCommand == CCommandLineInfo::FilePrint ||
      info.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
    // A print run ends the program even when it succeeds, so only the exit code carries the
    // result.
    m_nExitCode = PrintFromCommandLine(info) ? 0 : 1;
    return false;
  }
  if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
    // A file named that does not exist yet is a new program to write, as in any editor.
    const bool missing = IsMissingFile(info.m_strFileName);
    if (!(missing ? m_pDocument->NewDocumentAt(info.m_strFileName)
                  : m_pDocument->OpenDocumentFile(info.m_strFileName))) {
      return false;
    }
  } else if (!m_pDocument->NewDocument()) {
    return false;
  }
  m_pMainWnd->FitToScreen();
  m_pMainWnd->show();
  m_pMainWnd->repaint();
  return true;
}

void CQuarvelApp::OnAppAbout() {
  platform::CurrentDialogs().MessageBox(m_pMainWnd.get(), QString::fromLatin1(kAboutText),
                                        QString::fromLatin1(kAboutCaption), platform::Buttons::Ok,
                                        platform::Icon::Information);
}

void CQuarvelApp::OnFileNew() { m_pDocument->NewDocument(); }

void CQuarvelApp::OnFileOpen() {
  platform::FileDialogRequest request;
  request.filters = SourceFileFilters();
  request.fileMustExist = true;
  request.promptOverwrite = true;
  request.folder = m_pDocument->DialogFolder();
  const auto path = platform::CurrentDialogs().OpenFile(m_pMainWnd.get(), request);
  if (!path) return;
  // Noted before opening, so the folder is remembered even when the file is refused.
  m_pDocument->NoteFolder(*path);
  m_pDocument->OpenDocumentFile(*path);
}

void CQuarvelApp::OnFilePrintSetup() { PrintSetup(m_pDocument->Printer(), m_pMainWnd.get()); }

bool CQuarvelApp::PrintFromCommandLine(const CCommandLineInfo& info) {
  QPrinter& printer = m_pDocument->Printer();
  const bool reached = info.m_nShellCommand == CCommandLineInfo::FilePrintTo
                           ? SelectNamedPrinter(printer, info.m_strPrinterName)
                           : SelectDefaultPrinter(printer);
  // Without a printer the file is not opened at all.
  if (!reached) {
    ReportCouldNotStartPrintJob(m_pMainWnd.get());
    return false;
  }
  return PrintFile(info.m_strFileName);
}

bool CQuarvelApp::PrintFile(const QString& path) {
  if (!m_pDocument->OpenDocumentFile(path)) return false;
  // A cancelled job counts as success: only Failed gives false here, and so exit code 1.
  return m_pDocument->PrintEditorText(false) != PrintOutcome::Failed;
}

// close() sends the frame a close event, as closing the window by hand does.
void CQuarvelApp::OnAppExit() { m_pMainWnd->close(); }
