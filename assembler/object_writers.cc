#include "assembler.h"
#include "text_output.h"

namespace {
unsigned WordAt(const unsigned char* bytes, int index) {
  return static_cast<unsigned>(bytes[2 * index]) << 8 | bytes[2 * index + 1];
}
}  // namespace

bool CAsmStatement::WriteBinLines(std::FILE* file) {
  Encode();
  std::string& line = LineBuffer();
  for (int i = 0, count = WordCount(); i < count; ++i) {
    line.clear();
    AppendBits(line, WordAt(words, i));
    line += kLineEnd;
    if (!WriteText(file, line)) return false;
  }
  return true;
}

bool CAsmStatement::WriteHexLines(std::FILE* file) {
  Encode();
  std::string& line = LineBuffer();
  for (int i = 0, count = WordCount(); i < count; ++i) {
    line.clear();
    AppendHex(line, WordAt(words, i), 4);
    line += kLineEnd;
    if (!WriteText(file, line)) return false;
  }
  return true;
}

bool CAsmStatement::WriteObjWords(std::FILE* file) {
  Encode();
  const size_t size = static_cast<size_t>(WordCount()) * 2;
  return std::fwrite(words, 1, size, file) == size;
}
