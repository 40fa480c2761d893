#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "message_sink.h"

/// A folder of its own for one fuzzing process, removed when the process ends.
const std::string& FuzzFolder();

/// Writes `size` bytes to `path`, aborting when that fails (a broken harness is no finding).
void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);

/// Size of the file at `path`, or -1 when it does not exist.
long FuzzFileSize(const std::string& path);

/// Stops the run with `what` when an invariant of the code under test does not hold.
void FuzzRequire(bool condition, const char* what);

/// A translation target that checks the form of every message and keeps no entries.
class CheckingTarget : public CTranslationTarget {
 public:
  int messages = 0;

 protected:
  void ShowMessage(int line, const std::string& text) override;
};
