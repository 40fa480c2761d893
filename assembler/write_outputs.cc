#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "assembler.h"
#include "staged_files.h"

namespace {
// Opening order; every name is the base path followed by one of these.
enum Output { kObj, kBin, kHex, kSym, kLst, kOutputCount };
constexpr const auto& kExtensions = kOutputExtensions;
static_assert(kExtensions.size() == kOutputCount);
// Names are built in buffers of 256 bytes, one for the terminator.
constexpr size_t kMaxNameLength = 255;
constexpr size_t kBufferSize = 1 << 16;

using Files = std::array<std::FILE*, kOutputCount>;

// Closes what is still open when the writing ends on an exception (no memory for a statement's words).
struct OpenFiles {
  OpenFiles() = default;
  OpenFiles(const OpenFiles&) = delete;
  OpenFiles& operator=(const OpenFiles&) = delete;
  ~OpenFiles() {
    for (std::FILE* file : files) {
      if (file) std::fclose(file);
    }
  }
  Files files{};
};

// Closes in the fixed order .lst, .sym, .obj, .bin, .hex; false when any had an error or fails to
// close (the reason of a failed close is recorded in `staged`).
bool CloseAll(Files& files, const std::string& basePath, CStagedFiles& staged) {
  bool clean = true;
  for (Output output : {kLst, kSym, kObj, kBin, kHex}) {
    std::FILE*& file = files[output];
    if (!file) continue;
    if (std::ferror(file)) clean = false;
    if (std::fclose(file) != 0) {
      staged.RecordFailure(basePath + kExtensions[output], errno);
      clean = false;
    }
    file = nullptr;
  }
  return clean;
}

// The statements' text gathers per output and goes to its file in pieces of at least this size:
// one fwrite for many short lines.
constexpr size_t kPieceSize = 1 << 15;

bool WriteAll(CAssembler& assembler, Files& files) {
  std::array<std::string, kOutputCount> pending;
  // Hands `output`'s text to its file once it holds at least `least` bytes; false when that fails.
  const auto pass = [&](Output output, size_t least) {
    std::string& text = pending[output];
    if (text.size() < least || text.empty()) return true;
    const bool written = std::fwrite(text.data(), 1, text.size(), files[output]) == text.size();
    text.clear();
    return written;
  };
  constexpr Output kStatementOutputs[] = {kBin, kHex, kObj, kLst};
  for (auto& statement : assembler.statements) {
    statement.AppendBinLines(pending[kBin]);
    statement.AppendHexLines(pending[kHex]);
    statement.AppendObjWords(pending[kObj]);
    statement.AppendListingLines(pending[kLst]);
    for (Output output : kStatementOutputs) {
      if (!pass(output, kPieceSize)) return false;
    }
  }
  for (Output output : kStatementOutputs) {
    if (!pass(output, 0)) return false;
  }
  return assembler.WriteSymbolFile(files[kSym]);
}

// Names the file whose write failed, with `error` as that write left it.
void RecordWriteFailure(const Files& files, const std::string& basePath, int error, CStagedFiles& staged) {
  for (int output = 0; output < kOutputCount; ++output) {
    if (std::ferror(files[output])) staged.RecordFailure(basePath + kExtensions[output], error);
  }
}
}  // namespace

bool CAssembler::WriteOutputs(const std::string& basePath, std::string* failure) {
  if (failure) failure->clear();
  for (const char* extension : kExtensions) {
    if (basePath.size() + std::char_traits<char>::length(extension) > kMaxNameLength) {
      if (failure) *failure = basePath + extension + ": " + std::strerror(ENAMETOOLONG);
      return false;
    }
  }
  // Every output is written to a temporary file first and renamed into place once all five are
  // complete, so that a failure leaves each earlier file as it was.
  // Large buffers, since the text outputs are many short lines; they outlive the files.
  CStagedFiles staged;
  std::array<std::unique_ptr<char[]>, kOutputCount> buffers;
  OpenFiles open;
  Files& files = open.files;
  bool complete = true;
  for (int output = 0; output < kOutputCount && complete; ++output) {
    buffers[output] = std::make_unique<char[]>(kBufferSize);
    files[output] = staged.Create(basePath + kExtensions[output]);
    if (files[output]) {
      std::setvbuf(files[output], buffers[output].get(), _IOFBF, kBufferSize);
    } else {
      complete = false;
    }
  }
  if (complete && !WriteAll(*this, files)) {
    RecordWriteFailure(files, basePath, errno, staged);
    complete = false;
  }
  complete = CloseAll(files, basePath, staged) && complete && staged.Commit();
  if (failure) *failure = staged.Failure();
  return complete;
}
