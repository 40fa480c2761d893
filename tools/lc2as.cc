// lc2as: the Assemble command of the editor, on the command line.
#include <cstdio>
#include <string>

#include "assemble.h"
#include "cli_common.h"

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
    "\n"
    "Exit status: 0 the five files were written (a warning allowed), 1 the source has errors,\n"
    "2 the lexer stopped on a fatal condition, 3 FILE cannot be read, 4 an output cannot be\n"
    "written, 64 the command line is wrong.\n";
}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lc2as: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return kExitWritten;
  }
  if (options.version) {
    std::puts("lc2as " QUARVEL_VERSION);
    return kExitWritten;
  }

  CConsoleTarget target(stdout, options.gnu, options.file);
  std::string fatalText;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(options.file, target, &fatalText);
  }
  std::fflush(stdout);
  switch (target.m_nErrors) {
    case 0:
      return kExitWritten;
    case -1:
      std::fputs("Unexpected error reading input file\n", stderr);
      return kExitUnreadable;
    case -2:
      std::fputs("Unexpected error writing output file\n", stderr);
      return kExitUnwritable;
    case kLexerFatal:
      std::fprintf(stderr, "%s\n", fatalText.c_str());
      return kExitFatal;
    default:
      return kExitErrors;
  }
}
