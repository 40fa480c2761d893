/*
 * Converts between UTF-8 and console bytes, and makes text printable for reports. DecodeAt is the
 * one strict decoder: Utf8ToConsoleBytes gives up at the first character it refuses, while
 * ReportText escapes the byte and goes on. ConsoleText needs no decoding, since it takes each byte
 * as a character code and encodes it as UTF-8.
 */
#include "console_text.h"

#include <cstdint>

namespace {

// Writes the low eight bits only, which is enough here: callers pass single bytes or control codes
// up to 0x9F.
void AppendHex(std::string& text, unsigned code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text += "\\x";
  text += kDigits[(code >> 4) & 0xF];
  text += kDigits[code & 0xF];
}

// 0xE9 becomes C3 A9: its top bits 3 join 0xC0, its low six bits 0x29 join 0x80.
void AppendUtf8(std::string& text, unsigned code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsControl(unsigned code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// The character at `text[at]`: its code and length, or length 0 when the bytes there are no valid
// UTF-8 (overlong forms and surrogates included).
struct Decoded {
  unsigned code;
  size_t length;
};
Decoded DecodeAt(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  unsigned code = 0;
  // The smallest code that needs this length. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  unsigned minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    // A continuation byte or 0xF8 and above cannot start a character.
    return {0, 0};
  }
  // Must precede the loop, which would otherwise read past a sequence cut off at the end.
  if (at + length > text.size()) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (next & 0x3Fu);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return {0, 0};
  return {code, length};
}

}  // namespace

bool Utf8ToConsoleBytes(std::string_view text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Decoded character = DecodeAt(text, at);
    // A zero length has to end the loop here, as it would never advance.
    if (character.length == 0 || character.code > 0xFF) return false;
    bytes += static_cast<char>(character.code);
    at += character.length;
  }
  return true;
}

std::string ConsoleText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    switch (code) {
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\\':
        text += "\\\\";
        break;
      default:
        // The cases above come first because newline, return and tab are controls too and would
        // turn into hex.
        if (IsControl(code)) {
          AppendHex(text, code);
        } else {
          AppendUtf8(text, code);
        }
    }
  }
  return text;
}

std::string ReportText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Decoded character = DecodeAt(text, at);
    if (character.length == 0) {
      // Skipping just one byte lets decoding resume at the next: E2 82 41 gives \xE2\x82A.
      AppendHex(shown, static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    // Unlike in ConsoleText, a newline becomes \x0A here and a backslash stays single.
    if (IsControl(character.code)) {
      AppendHex(shown, character.code);
    } else {
      shown.append(text.substr(at, character.length));
    }
    at += character.length;
  }
  return shown;
}
