#include "lexer.h"

#include <algorithm>
#include <limits>

#include "asm_keywords.h"
#include "scanner.h"
#include "text_file.h"

namespace {
// Longest read the scanner asks of the file at once.
constexpr int kReadSize = 8192;

// A value beyond every operand range stays beyond it: it is held at the nearest 32-bit limit
// rather than wrapped.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Digits in `base`; once the value passes 32 bits it stops growing, which keeps it past them.
int64_t DigitsValue(const char* text, const char* end, int base) {
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t value = 0;
  for (; text < end; ++text) {
    char c = *text;
    int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = std::min(value * base + digit, kCap);
  }
  return value;
}

// Hexadecimal and binary: a set bit 15 makes the word negative, then the sign applies.
int32_t WordValue(const char* text, size_t length, size_t prefix, int base) {
  const char* end = text + length;
  text += prefix;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = DigitsValue(text, end, base);
  if (value & 0x8000) value -= 0x10000;
  return Saturate(negative ? -value : value);
}
}  // namespace

int32_t DecimalValue(const char* text, size_t length) {
  const char* end = text + length;
  if (*text == '#') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = DigitsValue(text, end, 10);
  return Saturate(negative ? -value : value);
}

int32_t HexValue(const char* text, size_t length) {
  return WordValue(text, length, text[0] == '0' ? 2 : 1, 16);
}

int32_t BinaryValue(const char* text, size_t length) { return WordValue(text, length, 1, 2); }

int32_t RegisterValue(const char* text, size_t length) {
  return Saturate(DigitsValue(text + 1, text + length, 10));
}

bool CAsmLexer::Restart(CTextFile& file) {
  Release();
  m_file = &file;
  m_text = {};
  return Begin();
}

bool CAsmLexer::Restart(std::string_view text) {
  m_file = nullptr;
  m_text = text;
  // After a fatal condition flex's state is in doubt: only a new scanner is sure to be sound.
  if (m_scanner && !Failed()) {
    RewindScanner(m_scanner);
    ResetPosition();
    return true;
  }
  Release();
  return Begin();
}

void CAsmLexer::ResetPosition() {
  m_line = 1;
  m_offset = 0;
  m_tokenOffset = 0;
  m_commentOffset = std::string_view::npos;
  m_ended = false;
}

bool CAsmLexer::Begin() {
  ResetPosition();
  m_fatalText.clear();
  if (lc2scan_lex_init_extra(this, &m_scanner) != 0) {
    m_scanner = nullptr;
  } else if (PrepareScanner(m_scanner)) {
    return true;
  }
  RecordFatal("out of dynamic memory in yy_create_buffer()");
  return false;
}

int CAsmLexer::NextToken(AsmTokenValue& value) {
  value = AsmTokenValue{};
  m_valueText = {};
  if (m_ended || !m_scanner) return 0;
  m_value = &value;
  // Fatal lands here from inside flex's own functions, which hold no objects to destroy and no
  // memory of their own: everything stays with the scanner, which Release frees. The jump never
  // crosses the parser, whose stack would leak; the parser just sees the input end.
  if (setjmp(m_fatalJump) != 0) {
    m_ended = true;
    return 0;
  }
  int code = lc2scan_lex(m_scanner);
  // The token read while the input failed is not handed on: the input ended before it.
  if (code == 0 || Failed()) {
    m_ended = true;
    m_valueText = {};
    return 0;
  }
  return code;
}

std::string CAsmLexer::TokenText() const {
  if (m_ended || !m_scanner) return {};
  return std::string(lc2scan_get_text(m_scanner), static_cast<size_t>(lc2scan_get_leng(m_scanner)));
}

void CAsmLexer::Release() {
  if (m_scanner) lc2scan_lex_destroy(m_scanner);
  m_scanner = nullptr;
}

int CAsmLexer::ReadInput(char* buffer, int maxSize) {
  if (Failed() || maxSize <= 0) return 0;
  const size_t most = static_cast<size_t>(std::min(maxSize, kReadSize));
  if (!m_file) {
    const size_t count = std::min(most, m_text.size());
    std::copy_n(m_text.data(), count, buffer);
    m_text.remove_prefix(count);
    return static_cast<int>(count);
  }
  size_t count = m_file->Read(buffer, most);
  if (count == 0 && m_file->Error()) RecordFatal("input in flex scanner failed");
  return static_cast<int>(count);
}

void CAsmLexer::RecordFatal(const char* text) {
  if (!Failed()) m_fatalText = text;
}

void CAsmLexer::Fatal(const char* text) {
  RecordFatal(text);
  std::longjmp(m_fatalJump, 1);
}

int CAsmLexer::Number(int code, int32_t value) {
  m_value->number = value;
  return code;
}

int CAsmLexer::Text(int code, const char* text, size_t length) {
  m_valueText = std::string_view(text, length);
  return code;
}

int CAsmLexer::Label(int code, const char* text, size_t length) {
  if (text[length - 1] == ':') --length;
  return Text(code, text, length);
}

int CAsmLexer::Word(int labelCode, const char* text, size_t length) {
  if (text[length - 1] != ':') {
    if (const AsmKeyword* keyword = FindKeyword(std::string_view(text, length))) {
      return Number(keyword->token, keyword->value);
    }
  }
  return Label(labelCode, text, length);
}
