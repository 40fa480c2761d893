#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel_fuzz_XXXXXX").string();
    FuzzRequire(mkdtemp(pattern.data()) != nullptr, "cannot create the fuzzing folder");
    path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

const std::string& FuzzFolder() {
  static const Folder folder;
  return folder.path;
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FuzzRequire(file != nullptr, "cannot create the input file");
  FuzzRequire(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the input file");
  FuzzRequire(std::fclose(file) == 0, "cannot close the input file");
}

long FuzzFileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long>(size);
}

void FuzzRequire(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void CheckingTarget::ShowMessage(int line, const std::string& text) {
  ++messages;
  FuzzRequire(line >= 0, "negative message line");
  if (line != 0) {
    const std::string prefix = "Line " + std::to_string(line) + ": ";
    FuzzRequire(text.compare(0, prefix.size(), prefix) == 0, "line message without its prefix");
  }
}
