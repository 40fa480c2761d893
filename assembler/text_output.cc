#include "text_output.h"

namespace {
// The eight binary digits of every byte, built once: the listing and .bin file spell every word.
struct ByteDigits {
  char digits[256][8];
  ByteDigits() {
    for (int byte = 0; byte < 256; ++byte) {
      for (int bit = 0; bit < 8; ++bit) digits[byte][bit] = (byte >> (7 - bit)) & 1 ? '1' : '0';
    }
  }
};
const ByteDigits kByteDigits;
}  // namespace

void AppendBits(std::string& line, unsigned word) {
  line.append(kByteDigits.digits[(word >> 8) & 0xFF], 8);
  line.append(kByteDigits.digits[word & 0xFF], 8);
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
