#pragma once

#include <memory>

#include "command.h"
#include "command_line.h"

class CMainFrame;
class DOZ2Iro;

/// The application: creates the one document and the main frame, and handles About, New, Open,
/// Print Setup and Exit, last on the command route.
class CQuarvelApp : public platform::CommandTarget {
 public:
  CQuarvelApp();
  ~CQuarvelApp() override;

  /// Start-up: creates the frame and the document, carries out the command line and shows the
  /// window. False when the program must end, with ExitCode() as its status.
  bool InitInstance(const CCommandLineInfo& info);
  /// 0 after a print run of the command line that printed or was cancelled, otherwise 1.
  int ExitCode() const { return m_nExitCode; }

  /// Opens `path` into the document and prints it on the document's printer without a dialog;
  /// false when the file could not be opened or the job could not start.
  bool PrintFile(const QString& path);

  DOZ2Iro* GetDocument() const { return m_pDocument.get(); }
  CMainFrame* GetMainFrame() const { return m_pMainWnd.get(); }
  platform::CommandRouter& Router() { return *m_pRouter; }

  void OnAppAbout();
  void OnFileNew();
  void OnFileOpen();
  /// File > Print Setup.
  void OnFilePrintSetup();
  void OnAppExit();

 private:
  /// The print switches: picks their printer, then PrintFile.
  bool PrintFromCommandLine(const CCommandLineInfo& info);

  int m_nExitCode = 1;
  std::unique_ptr<DOZ2Iro> m_pDocument;
  std::unique_ptr<CMainFrame> m_pMainWnd;
  std::unique_ptr<platform::CommandRouter> m_pRouter;
};
