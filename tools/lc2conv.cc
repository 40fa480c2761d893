// lc2conv: the Convert command on the command line, for scripts, graders and editors.
#include <cstdio>
#include <cstring>
#include <string>

#include "convert.h"

namespace {

constexpr int kExitUsage = 64;

const char kUsage[] =
    "usage: lc2conv [--gnu] (-2|-16) FILE\n"
    "Converts FILE, one 16-bit word a line in binary (-2) or hexadecimal (-16) digits, into the\n"
    "object file FILE less its extension plus .obj, listing the messages as the editor's pane does.\n"
    "  --gnu      list each error as FILE:LINE: error: TEXT and leave out progress lines\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Exit status: 0 converted, 1 errors reported, 3 FILE unreadable, 4 output unwritable.\n";

// Lists every message on standard output, one a line.
class ConsoleTarget : public CTranslationTarget {
 public:
  ConsoleTarget(std::string file, bool gnu) : m_file(std::move(file)), m_gnu(gnu) {}

 protected:
  void ShowMessage(int line, const std::string& text) override {
    std::string shown = text;
    if (m_gnu) {
      if (line == 0) return;
      const std::string prefix = "Line " + std::to_string(line) + ": ";
      shown = m_file + ":" + std::to_string(line) + ": error: " + text.substr(prefix.size());
    }
    shown += '\n';
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  }

 private:
  std::string m_file;
  bool m_gnu;
};

}  // namespace

int main(int argc, char** argv) {
  bool gnu = false;
  int base = 0;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("lc2conv %s\n", QUARVEL_VERSION);
      return 0;
    }
    if (arg == "--gnu") {
      gnu = true;
    } else if ((arg == "-2" || arg == "-16") && base == 0) {
      base = arg == "-2" ? 2 : 16;
    } else if (!file && (arg.empty() || arg[0] != '-' || arg == "-")) {
      file = argv[i];
    } else {
      std::fprintf(stderr, "lc2conv: unexpected argument '%s'\n%s", argv[i], kUsage);
      return kExitUsage;
    }
  }
  if (base == 0 || !file) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }

  ConsoleTarget target(file, gnu);
  {
    ScopedTranslationTarget scope(target);
    RunConversion(file, base, target);
  }
  std::fflush(stdout);
  if (target.m_nErrors == -2) {
    std::fputs("Unable to open file for writing\n", stderr);
    return 4;
  }
  if (target.m_nErrors == -1) {
    std::fputs("Unable to open file for reading\n", stderr);
    return 3;
  }
  return target.m_nErrors > 0 ? 1 : 0;
}
