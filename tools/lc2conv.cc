// lc2conv: the Convert commands of the editor, on the command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "convert.h"
#include "process_setup.h"

namespace {
// main prints this text after a wrong command line and hands it to ShowHelpOrVersion. The statuses
// it lists must stay in step with ExitStatus.
constexpr char kUsage[] =
    "Usage: lc2conv [--gnu] (-2|-16) FILE\n"
    "Converts FILE, one 16-bit word a line in binary (-2) or hexadecimal (-16) digits, into the\n"
    "object file FILE less its extension plus .obj. Lists every message on standard output, one per\n"
    "line, as the editor's message pane does.\n"
    "\n"
    "  -2, -16    the base of the digits\n"
    "  --gnu      list errors as FILE:LINE: error: TEXT; leave the progress lines out\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end the options: the next argument is FILE\n"
    "\n"
    "Exit status: 0 converted without errors, 1 errors were reported, 3 FILE cannot be read,\n"
    "4 the output (or standard output itself) cannot be written, 5 memory ran out, 64 the\n"
    "command line is wrong. A run that fails leaves the object file of an earlier run as it was.\n";

// Takes the base out of the command line, which leaves the options every translator shares.
bool TakeBase(int argc, char** argv, int& base, std::vector<char*>& rest, std::string& error) {
  // Zero means that no base was given. main can only tell this once the scan is over.
  base = 0;
  rest.assign(argv, argv + argc);
  // erase returns the element after the removed one, so the iterator moves on only when an
  // argument is kept. "lc2conv --gnu -2 a.bin" leaves "lc2conv --gnu a.bin" and base 2.
  for (auto it = rest.begin() + 1; it != rest.end();) {
    const std::string_view argument = *it;
    // The "--" stays in the list for ParseCliOptions, and a file named -2 can follow it.
    if (argument == "--") break;
    if (argument != "-2" && argument != "-16") {
      ++it;
      continue;
    }
    // A second base is refused even when it repeats the first, as in "-2 -2".
    if (base != 0) {
      error = "only one base may be given";
      return false;
    }
    base = argument == "-2" ? 2 : 16;
    it = rest.erase(it);
  }
  // Ends the list with a null as argv ends, which is why main passes size() - 1 as the count.
  rest.push_back(nullptr);
  return true;
}

// Turns the run's count into the exit status, with the run's failure text on stderr.
int ExitStatus(const CTranslationTarget& target) {
  // m_nErrors is a count and a failure code in one: a value without a case of its own means that
  // errors were reported.
  switch (target.m_nErrors) {
    case 0:
      return kExitWritten;
    case -1:
      std::fputs("Unable to open file for reading\n", stderr);
      return kExitUnreadable;
    case -2:
      std::fputs("Unable to open file for writing\n", stderr);
      ShowFailureDetail("lc2conv", target.m_failureDetail);
      return kExitUnwritable;
    case kOutOfMemory:
      ShowFailureDetail("lc2conv", target.m_failureDetail);
      return kExitNoMemory;
    default:
      return kExitErrors;
  }
}
}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  int base = 0;
  std::vector<char*> rest;
  CliOptions options;
  std::string error;
  if (!TakeBase(argc, argv, base, rest, error) ||
      !ParseCliOptions(static_cast<int>(rest.size()) - 1, rest.data(), options, error)) {
    std::fprintf(stderr, "lc2conv: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help || options.version) return ShowHelpOrVersion(options, "lc2conv", kUsage);
  // Tested only after help and version, which need no base.
  if (base == 0) {
    std::fprintf(stderr, "lc2conv: no base given\n%s", kUsage);
    return kExitUsage;
  }

  CConsoleTarget target(stdout, options.gnu, options.file);
  {
    ScopedTranslationTarget scope(target);
    RunConversion(options.file, base, target);
  }
  // Flushed before any text on stderr, so that the two streams keep their order in one file.
  const bool listed = FlushStandardOutput();
  // Called even when the flush failed, because it also writes the run's own failure text.
  const int status = ExitStatus(target);
  return listed ? status : StandardOutputFailed("lc2conv", status);
}
