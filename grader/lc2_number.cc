/*
 * Reads a number in two steps: the prefix picks the base and is cut off, then SignedDigits reads
 * an optional sign and the digits. A sign therefore follows the prefix, as in "#-5", while "-x5"
 * is refused.
 */
#include "lc2_number.h"

#include <cctype>

namespace {

// Digits of `text` in `base`, with an optional sign; empty on a stray character or overflow.
std::optional<int64_t> SignedDigits(std::string_view text, int base) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    // A character that is no digit gets the value of the base itself, which the next check
    // refuses, as it does "a" in base 10 or "2" in base 2.
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : base;
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Stopping here keeps a long row of digits from overflowing the 64-bit value.
    if (value > 0xFFFF + 1) return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<uint16_t> ParseLc2Number(std::string_view text) {
  int base = 10;
  // A lone "x" is too short for a prefix and then fails as a decimal digit.
  if (text.size() > 1 && (text[0] == 'x' || text[0] == 'X')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && (text[0] == 'b' || text[0] == 'B')) {
    base = 2;
    text.remove_prefix(1);
  } else if (!text.empty() && text[0] == '#') {
    text.remove_prefix(1);
  }
  const std::optional<int64_t> value = SignedDigits(text, base);
  if (!value || *value < -0x8000 || *value > 0xFFFF) return std::nullopt;
  // The cast wraps modulo 65536: -5 becomes xFFFB.
  return static_cast<uint16_t>(*value);
}
