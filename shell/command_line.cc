/*
 * Turns the arguments into a single start-up request. A print switch is recognised only as the
 * first argument; otherwise the arguments are read from left to right, and the first help or
 * version option or mistake ends the reading. Mistakes are not shown here but returned as the
 * Error command with a message. Without arguments the request keeps its default, FileNew.
 */
#include "command_line.h"

namespace {

// Fills `info` from a print switch and its operands; false when `arguments` starts with none.
bool ParsePrintSwitch(const QStringList& arguments, CCommandLineInfo& info) {
  // The list must not be empty; ParseCommandLine checks that before calling.
  const QString& flag = arguments.front();
  qsizetype operands = 0;
  if (flag.compare("/p", Qt::CaseInsensitive) == 0 || flag == "--print") {
    info.m_nShellCommand = CCommandLineInfo::FilePrint;
    operands = 1;
    // value() gives an empty string for a missing operand, so the count can be checked once,
    // below, for all the forms.
    info.m_strFileName = arguments.value(1);
  } else if (flag.compare("/pt", Qt::CaseInsensitive) == 0) {
    info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    operands = 4;
    info.m_strFileName = arguments.value(1);
    info.m_strPrinterName = arguments.value(2);
  } else if (flag == "--print-to") {
    info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    operands = 2;
    info.m_strPrinterName = arguments.value(1);
    info.m_strFileName = arguments.value(2);
  } else {
    return false;
  }
  // For example "/p a.asm b.asm" has 3 arguments where 1 + 1 are due, so it becomes an Error. The
  // result is still true: the switch was recognised, and the general loop would otherwise take
  // "/p" for a file name.
  if (arguments.size() != operands + 1) {
    info.m_nShellCommand = CCommandLineInfo::Error;
    info.m_strError = QStringLiteral("%1 takes %2 argument(s)").arg(flag).arg(operands);
  }
  return true;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  if (!arguments.isEmpty() && ParsePrintSwitch(arguments, info)) return info;
  for (const QString& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      info.m_nShellCommand = CCommandLineInfo::Help;
      return info;
    }
    if (argument == "--version") {
      info.m_nShellCommand = CCommandLineInfo::Version;
      return info;
    }
    // A lone "-" is not an option and falls through to be taken as a file name.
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
      "       quarvel --print FILE | --print-to PRINTER FILE\n"
      "Edit LC-2 source (.asm, .bin, .hex), assemble and convert it.\n"
      "\n"
      "  FILE                    open FILE at start-up\n"
      "  --print FILE            print FILE on the default printer and exit (also /p FILE)\n"
      "  --print-to PRINTER FILE print FILE on PRINTER and exit (also /pt FILE PRINTER DRIVER PORT)\n"
      "  --help                  show this text and exit\n"
      "  --version               show the version and exit\n"
      "\n"
      "Exit status: 0 closed or printed, 1 start-up or printing failed, 2 the command line is wrong.\n");
}

QString VersionText() { return QStringLiteral("Quarvel v1.00 -- January 11, 2000\n"); }
