/*
 * Turns the command line into an exit code: help and version text go to stdout with 0, a bad
 * command line is reported on stderr with 2, and everything else starts the Qt application and
 * runs its event loop.
 */
#include <QApplication>
#include <cstdio>

#include "command_line.h"
#include "process_setup.h"
#include "quarvel_app.h"

int main(int argc, char** argv) {
  PrepareProcess();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Read before the application object exists: --help and --version need no display.
  const CCommandLineInfo info = ParseCommandLine(arguments);
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::Help:
      std::fputs(UsageText().toLocal8Bit().constData(), stdout);
      return 0;
    case CCommandLineInfo::Version:
      std::fputs(VersionText().toLocal8Bit().constData(), stdout);
      return 0;
    case CCommandLineInfo::Error:
      std::fprintf(stderr, "quarvel: %s\n%s", info.m_strError.toLocal8Bit().constData(),
                   UsageText().toLocal8Bit().constData());
      return 2;
    default:
      break;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quarvel"));
  // Declared after application, so it is destroyed first, while the QApplication still exists.
  CQuarvelApp theApp;
  if (!theApp.InitInstance(info)) return theApp.ExitCode();
  return QApplication::exec();
}
