#pragma once

#include <QString>
#include <QStringList>

/// What the command line asks of start-up.
struct CCommandLineInfo {
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, Help, Version, Error };
  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;
  /// The printer of FilePrintTo.
  QString m_strPrinterName;
  QString m_strError;
};

/// Reads the arguments after the program's name. The print switches stand first and alone:
/// "/p FILE" and "--print FILE" print on the default printer, "/pt FILE PRINTER DRIVER PORT" and
/// "--print-to PRINTER FILE" on PRINTER; "/p" and "/pt" in any case, driver and port unused. Needs no
/// application object, so that --help and --version work without a display.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

/// The text of --help.
QString UsageText();
/// The text of --version.
QString VersionText();
