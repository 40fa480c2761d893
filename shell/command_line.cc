#include "command_line.h"

CCommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  for (const QString& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      info.m_nShellCommand = CCommandLineInfo::Help;
      return info;
    }
    if (argument == "--version") {
      info.m_nShellCommand = CCommandLineInfo::Version;
      return info;
    }
    if (argument.startsWith(QLatin1Char('-')) && argument != "-") {
      info.m_nShellCommand = CCommandLineInfo::Error;
      info.m_strError = QStringLiteral("unknown option: %1").arg(argument);
      return info;
    }
    if (!info.m_strFileName.isEmpty()) {
      info.m_nShellCommand = CCommandLineInfo::Error;
      info.m_strError = QStringLiteral("more than one file given: %1").arg(argument);
      return info;
    }
    info.m_strFileName = argument;
    info.m_nShellCommand = CCommandLineInfo::FileOpen;
  }
  return info;
}

QString UsageText() {
  return QStringLiteral(
      "Usage: quarvel [FILE]\n"
      "Edit LC-2 source (.asm, .bin, .hex), assemble and convert it.\n"
      "\n"
      "  FILE       open FILE at start-up\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n");
}

QString VersionText() { return QStringLiteral("Quarvel v1.00 -- January 11, 2000\n"); }
