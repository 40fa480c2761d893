/*
 * Gives the fuzz targets a scratch folder, file helpers and checks that abort the process. A run
 * is bracketed by two snapshots: the caller takes one with FuzzFolderContents before it, and
 * CheckFilesKept takes the other afterwards and compares path by path. Failures of the helpers and
 * broken invariants both end in FuzzRequire, so no caller has a result to test.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct Folder {
  Folder() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel_fuzz_XXXXXX").string();
    FuzzRequire(mkdtemp(pattern.data()) != nullptr, "cannot create the fuzzing folder");
    path = pattern;
  }
  ~Folder() {
    // With an error code, a failed removal is dropped instead of throwing out of the destructor.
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
  // An empty input skips fwrite, so its data pointer is never used.
  FuzzRequire(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the input file");
  FuzzRequire(std::fclose(file) == 0, "cannot close the input file");
}

long FuzzFileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // Every error gives -1, not just a missing file.
  return error ? -1 : static_cast<long>(size);
}

FolderContents FuzzFolderContents() {
  FolderContents contents;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder())) {
    std::ifstream in(entry.path(), std::ios::binary);
    contents[entry.path().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return contents;
}

void CheckFilesKept(const FolderContents& before, const std::vector<std::string>& outputs, bool failed) {
  const FolderContents after = FuzzFolderContents();
  if (failed) {
    FuzzRequire(after == before, "a failed run changed, created or removed a file");
    return;
  }
  auto isOutput = [&](const std::string& path) {
    for (const std::string& output : outputs) {
      if (output == path) return true;
    }
    return false;
  };
  // Walking the old snapshot finds changed and deleted files; an output may do either.
  for (const auto& [path, bytes] : before) {
    if (isOutput(path)) continue;
    const auto kept = after.find(path);
    FuzzRequire(kept != after.end() && kept->second == bytes, "a file that is no output changed");
  }
  // New files are absent from the old snapshot, so they need this second walk.
  for (const auto& entry : after) {
    FuzzRequire(before.count(entry.first) != 0 || isOutput(entry.first),
                "a file other than an output appeared");
  }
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
