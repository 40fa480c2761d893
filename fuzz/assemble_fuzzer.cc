// The whole Assemble command on arbitrary bytes: lexer, parser, both passes and the five writers.
// A clean program must also convert back: its .bin in base 2 and its .hex in base 16 give its .obj.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "assemble.h"
#include "convert.h"
#include "fuzz_support.h"

namespace {

// A few bytes of source can reserve millions of words; outputs stop at this size instead.
constexpr rlim_t kFileLimit = 1 << 20;
const char* const kExtensions[] = {".obj", ".bin", ".hex", ".sym", ".lst"};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void LimitFileSize() {
  // An over-long write then fails with EFBIG, which the writers must report, instead of a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {kFileLimit, kFileLimit};
  FuzzRequire(setrlimit(RLIMIT_FSIZE, &limit) == 0, "cannot limit the file size");
}

void CheckRoundTrip(const std::string& base) {
  const std::string object = ReadAll(base + ".obj");
  FuzzRequire(object.size() >= 2 && object.size() % 2 == 0, "object file without its origin word");
  for (const auto& [extension, radix] : {std::pair{".bin", 2}, std::pair{".hex", 16}}) {
    CheckingTarget target;
    {
      ScopedTranslationTarget scope(target);
      RunConversion(base + extension, radix, target);
    }
    FuzzRequire(target.m_nErrors == 0, "the assembler's digit text does not convert cleanly");
    FuzzRequire(ReadAll(base + ".obj") == object, "converted digit text differs from the object file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Here rather than at start-up: libFuzzer installs its own SIGXFSZ handler after initialising.
  static const bool limited = (LimitFileSize(), true);
  (void)limited;
  const std::string base = FuzzFolder() + "/prog";
  for (const char* extension : kExtensions) std::remove((base + extension).c_str());
  WriteFuzzFile(base + ".asm", data, size);

  CheckingTarget target;
  std::string fatalText;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(base + ".asm", target, &fatalText);
  }
  if (target.m_nErrors == kLexerFatal) {
    FuzzRequire(!fatalText.empty(), "lexer stop without its text");
    return 0;
  }
  // A plain file is always readable; only an output that reached the size limit may fail.
  FuzzRequire(target.m_nErrors != -1, "a plain source file was reported unreadable");
  if (target.m_nErrors == -2) {
    long largest = 0;
    for (const char* extension : kExtensions) largest = std::max(largest, FuzzFileSize(base + extension));
    FuzzRequire(largest >= static_cast<long>(kFileLimit) - 256, "an output failed below the size limit");
    return 0;
  }
  FuzzRequire(target.m_nErrors >= 0, "unknown failure count");
  if (target.m_nErrors == 0) CheckRoundTrip(base);
  return 0;
}
