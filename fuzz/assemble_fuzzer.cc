// The whole Assemble command on arbitrary bytes: lexer, parser, both passes and the five writers.
// A clean program must also convert back: its .bin in base 2 and its .hex in base 16 give its .obj.
#include <sys/resource.h>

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
  // An earlier run's files and someone else's, which only a clean run may change, and only the former.
  std::vector<std::string> outputs;
  for (const char* extension : kExtensions) {
    outputs.push_back(base + extension);
    WriteFuzzFile(outputs.back(), reinterpret_cast<const uint8_t*>("earlier run"), 11);
  }
  WriteFuzzFile(FuzzFolder() + "/notes.txt", reinterpret_cast<const uint8_t*>("no output"), 9);
  WriteFuzzFile(base + ".asm", data, size);
  const FolderContents before = FuzzFolderContents();

  CheckingTarget target;
  std::string fatalText;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(base + ".asm", target, &fatalText);
  }
  // A program with errors, or a run that failed, leaves every file as it was; a clean one writes all five.
  CheckFilesKept(before, outputs, target.m_nErrors != 0);
  if (target.m_nErrors == kLexerFatal) {
    FuzzRequire(!fatalText.empty(), "lexer stop without its text");
    return 0;
  }
  // A plain file is always readable; only an output that reached the size limit may fail.
  FuzzRequire(target.m_nErrors != -1, "a plain source file was reported unreadable");
  if (target.m_nErrors == -2) {
    FuzzRequire(target.m_failureDetail.find(": File too large") != std::string::npos,
                "an output failed below the size limit");
    return 0;
  }
  FuzzRequire(target.m_nErrors >= 0, "unknown failure count");
  if (target.m_nErrors == 0) {
    for (const std::string& output : outputs) {
      FuzzRequire(ReadAll(output) != "earlier run", "an output of a clean run was not written");
    }
    CheckRoundTrip(base);
  }
  return 0;
}
