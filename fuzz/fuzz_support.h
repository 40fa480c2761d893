#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "message_sink.h"

/// A folder of its own for one fuzzing process, removed when the process ends.
const std::string& FuzzFolder();

/// Writes `size` bytes to `path`, aborting when that fails (a broken harness is no finding).
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);

/// Size of the file at `path`, or -1 when it does not exist.
long FuzzFileSize(const std::string& path);

/// Every file of the fuzzing folder, by its path, with its bytes.
using FolderContents = std::map<std::string, std::string>;
FolderContents FuzzFolderContents();

/// The rule every run keeps: a file that existed before it and is not one of its `outputs` is
/// byte-identical after it, and no file appears but the outputs (no temporary is left behind); a
/// run that `failed` changes no file at all.
void CheckFilesKept(const FolderContents& before, const std::vector<std::string>& outputs, bool failed);

/// Stops the run with `what` when an invariant of the code under test does not hold.
void FuzzRequire(bool condition, const char* what);

/// A translation target that checks the form of every message and keeps no entries.
class CheckingTarget : public CTranslationTarget {
 public:
  int messages = 0;

 protected:
  void ShowMessage(int line, const std::string& text) override;
};
