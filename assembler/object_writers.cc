#include "assembler.h"
#include "text_output.h"

void AppendBits(std::string& line, unsigned word) {
  for (int bit = 15; bit >= 0; --bit) line += (word >> bit) & 1 ? '1' : '0';
}

namespace {
unsigned WordAt(const unsigned char* bytes, int index) {
  return static_cast<unsigned>(bytes[2 * index]) << 8 | bytes[2 * index + 1];
}
}  // namespace

bool CAsmStatement::WriteBinLines(std::FILE* file) {
  Encode();
  std::string line;
  for (int i = 0, count = WordCount(); i < count; ++i) {
    line.clear();
    AppendBits(line, WordAt(words.get(), i));
    line += kLineEnd;
    if (!WriteText(file, line)) return false;
  }
  return true;
}

bool CAsmStatement::WriteHexLines(std::FILE* file) {
  Encode();
  for (int i = 0, count = WordCount(); i < count; ++i) {
    if (std::fprintf(file, "%02X%02X%s", words[2 * i], words[2 * i + 1], kLineEnd) < 0) return false;
  }
  return true;
}

bool CAsmStatement::WriteObjWords(std::FILE* file) {
  Encode();
  const size_t size = static_cast<size_t>(WordCount()) * 2;
  return std::fwrite(words.get(), 1, size, file) == size;
}
