// lc2as: the Assemble command of the editor, on the command line.
#include <cstdio>
#include <string>

#include "assemble.h"
#include "cli_common.h"
#include "process_setup.h"

namespace {
constexpr char kUsage[] =
    "Usage: lc2as [--gnu] FILE\n"
    "Assembles the LC-2 source FILE and writes FILE's .obj, .bin, .hex, .sym and .lst beside it.\n"
    "Lists every message on standard output, one per line, as the editor's message pane does.\n"
    "\n"
    "  --gnu      list errors as FILE:LINE: error: TEXT and the warning as FILE: warning: TEXT;\n"
    "             leave the progress lines out\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end the options: the next argument is FILE\n"
    "\n"
    "Exit status: 0 the five files were written (a warning allowed), 1 the source has errors,\n"
    "2 the lexer stopped on a fatal condition, 3 FILE cannot be read, 4 an output (or standard\n"
    "output itself) cannot be written, 5 memory ran out, 64 the command line is wrong.\n"
    "The five files are written together or not at all: a run that fails leaves every file\n"
    "of an earlier run as it was.\n";

// The lexer's fatal stop with the file and the line where the lexer stood.
std::string FatalMessage(const CliOptions& options, int line, const std::string& text) {
  const std::string where = options.gnu ? options.file + ":" + std::to_string(line) + ": fatal: "
                                        : options.file + ": Line " + std::to_string(line) + ": ";
  return ConsoleText(where + text);
}

// Turns the run's count into the exit status, with the run's failure text on stderr.
int ExitStatus(const CliOptions& options, const CTranslationTarget& target, const std::string& fatalText,
               int fatalLine) {
  switch (target.m_nErrors) {
    case 0:
      return kExitWritten;
    case -1:
      std::fputs("Unexpected error reading input file\n", stderr);
      return kExitUnreadable;
    case -2:
      std::fputs("Unexpected error writing output file\n", stderr);
      ShowFailureDetail("lc2as", target.m_failureDetail);
      return kExitUnwritable;
    case kLexerFatal:
      std::fprintf(stderr, "%s\n", FatalMessage(options, fatalLine, fatalText).c_str());
      return kExitFatal;
    case kOutOfMemory:
      ShowFailureDetail("lc2as", target.m_failureDetail);
      return kExitNoMemory;
    default:
      return kExitErrors;
  }
}
}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lc2as: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help || options.version) return ShowHelpOrVersion(options, "lc2as", kUsage);

  CConsoleTarget target(stdout, options.gnu, options.file);
  std::string fatalText;
  int fatalLine = 0;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(options.file, target, &fatalText, &fatalLine);
  }
  // Flushed before any text on stderr, so that the two streams keep their order in one file.
  const bool listed = FlushStandardOutput();
  const int status = ExitStatus(options, target, fatalText, fatalLine);
  return listed ? status : StandardOutputFailed("lc2as", status);
}
