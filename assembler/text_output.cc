#include "text_output.h"

void AppendBits(std::string& line, unsigned word) {
  for (int bit = 15; bit >= 0; --bit) line += (word >> bit) & 1 ? '1' : '0';
}

void AppendHex(std::string& line, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) line += kDigits[(value >> shift) & 0xF];
}

void AppendDecimal(std::string& line, int value, int width) {
  char digits[12];
  int length = 0;
  // Unsigned arithmetic keeps the most negative value from overflowing when it is negated.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[length++] = '-';
  if (width > length) line.append(static_cast<size_t>(width - length), ' ');
  while (length > 0) line += digits[--length];
}

void AppendPadded(std::string& line, std::string_view text, size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}
