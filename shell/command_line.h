#pragma once

#include <QString>
#include <QStringList>

/// What the command line asks of start-up.
struct CCommandLineInfo {
  enum ShellCommand { FileNew, FileOpen, Help, Version, Error };
  ShellCommand m_nShellCommand = FileNew;
  QString m_strFileName;
  QString m_strError;
};

/// Reads the arguments after the program's name. Needs no application object, so that --help
/// and --version work without a display.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

/// The text of --help.
QString UsageText();
/// The text of --version.
QString VersionText();
