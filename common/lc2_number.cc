/*
 * Strips the prefix and sign that from_chars does not take, converts the rest to 64 bits, then
 * checks the caller's range.
 */
#include "lc2_number.h"

#include <charconv>

bool ParseDigits(std::string_view text, int base, int64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value, base);
  // Text left over fails, as in 12a with base 10, and so does a value past 64 bits.
  return status == std::errc() && stop == end;
}

bool ParseLc2Number(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  bool ok = false;
  if (!text.empty() && (text[0] == 'x' || text[0] == 'X')) {
    std::string_view digits = text.substr(1);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    ok = !digits.empty() && digits[0] != '+' && ParseDigits(digits, 16, value);
    // x-10 reaches ParseDigits as 10, read as 16 and negated to -16.
    if (negative) value = -value;
  } else {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    ok = ParseDigits(text, 10, value);
  }
  return ok && value >= low && value <= high;
}
