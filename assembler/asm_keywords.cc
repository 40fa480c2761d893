#include "asm_keywords.h"

namespace {
bool SameIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != upper[i]) return false;
  }
  return true;
}
}  // namespace

const AsmKeyword* FindKeyword(std::string_view text) {
  for (const AsmKeyword& keyword : kAsmKeywords) {
    if (SameIgnoringCase(text, keyword.spelling)) return &keyword;
  }
  return nullptr;
}
