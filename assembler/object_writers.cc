/*
 * Appends one statement's words to the bit, hexadecimal and object outputs. Each method encodes
 * first, because the words are read directly afterwards.
 */
#include "assembler.h"
#include "text_output.h"

namespace {
// The high byte comes first: bytes x30 and x00 give x3000.
unsigned WordAt(const unsigned char* bytes, int index) {
  return static_cast<unsigned>(bytes[2 * index]) << 8 | bytes[2 * index + 1];
}
}  // namespace

void CAsmStatement::AppendBinLines(std::string& text) {
  Encode();
  for (int i = 0, count = WordCount(); i < count; ++i) {
    AppendBits(text, WordAt(words, i));
    text += kLineEnd;
  }
}

void CAsmStatement::AppendHexLines(std::string& text) {
  Encode();
  for (int i = 0, count = WordCount(); i < count; ++i) {
    AppendHex(text, WordAt(words, i), 4);
    text += kLineEnd;
  }
}

void CAsmStatement::AppendObjWords(std::string& text) {
  Encode();
  // The bytes already stand high byte first, so they are copied unchanged.
  text.append(reinterpret_cast<const char*>(words), static_cast<size_t>(WordCount()) * 2);
}
