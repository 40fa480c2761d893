#include <array>
#include <memory>

#include "assembler.h"

namespace {
// Opening order; every name is the base path followed by one of these.
enum Output { kObj, kBin, kHex, kSym, kLst, kOutputCount };
constexpr std::array<const char*, kOutputCount> kExtensions = {".obj", ".bin", ".hex", ".sym", ".lst"};
// Names are built in buffers of 256 bytes, one for the terminator.
constexpr size_t kMaxNameLength = 255;
constexpr size_t kBufferSize = 1 << 16;

// Closes in the fixed order .lst, .sym, .obj, .bin, .hex; false when any had an error or fails to close.
bool CloseAll(std::array<std::FILE*, kOutputCount>& files) {
  bool clean = true;
  for (Output output : {kLst, kSym, kObj, kBin, kHex}) {
    std::FILE*& file = files[output];
    if (!file) continue;
    if (std::ferror(file)) clean = false;
    if (std::fclose(file) != 0) clean = false;
    file = nullptr;
  }
  return clean;
}

bool WriteAll(CAssembler& assembler, std::array<std::FILE*, kOutputCount>& files) {
  for (auto& statement : assembler.statements) {
    if (!statement.WriteBinLines(files[kBin]) || !statement.WriteHexLines(files[kHex]) ||
        !statement.WriteObjWords(files[kObj]) || !statement.WriteListingLines(files[kLst])) {
      return false;
    }
  }
  return assembler.WriteSymbolFile(files[kSym]);
}
}  // namespace

bool CAssembler::WriteOutputs(const std::string& basePath) {
  for (const char* extension : kExtensions) {
    if (basePath.size() + std::char_traits<char>::length(extension) > kMaxNameLength) return false;
  }
  // Every output is opened before any is checked, so one that cannot be opened leaves the others empty.
  // Large buffers, since the text outputs are many short lines; they outlive the files.
  std::array<std::unique_ptr<char[]>, kOutputCount> buffers;
  std::array<std::FILE*, kOutputCount> files{};
  for (int output = 0; output < kOutputCount; ++output) {
    files[output] = std::fopen((basePath + kExtensions[output]).c_str(), "wb");
    if (!files[output]) continue;
    buffers[output] = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(files[output], buffers[output].get(), _IOFBF, kBufferSize);
  }
  bool complete = true;
  for (std::FILE* file : files) complete = complete && file != nullptr;
  if (complete) complete = WriteAll(*this, files);
  return CloseAll(files) && complete;
}
