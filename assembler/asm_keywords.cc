#include "asm_keywords.h"

#include <array>
#include <cstdint>

namespace {
// The longest spelling in the table; a longer word is no keyword.
constexpr size_t kLongest = 5;
constexpr size_t kSlots = 128;

// Up to kLongest characters, upper-cased, as one number: 0 for text that is no keyword's size.
uint64_t Key(std::string_view text) {
  if (text.empty() || text.size() > kLongest) return 0;
  uint64_t key = 0;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    key = key << 8 | static_cast<unsigned char>(c);
  }
  return key;
}

size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 57); }

// The lexer asks for every word of every source: an open-addressed table, built once.
struct KeywordIndex {
  KeywordIndex() {
    for (const AsmKeyword& keyword : kAsmKeywords) {
      const uint64_t key = Key(keyword.spelling);
      size_t slot = Slot(key);
      while (entries[slot]) slot = (slot + 1) % kSlots;
      keys[slot] = key;
      entries[slot] = &keyword;
    }
  }
  std::array<uint64_t, kSlots> keys{};
  std::array<const AsmKeyword*, kSlots> entries{};
};
}  // namespace

const AsmKeyword* FindKeyword(std::string_view text) {
  static const KeywordIndex index;
  const uint64_t key = Key(text);
  if (key == 0) return nullptr;
  for (size_t slot = Slot(key); index.entries[slot]; slot = (slot + 1) % kSlots) {
    if (index.keys[slot] == key) return index.entries[slot];
  }
  return nullptr;
}
