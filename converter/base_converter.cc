/*
 * Turns lines of binary or hexadecimal digits into 16-bit words, written high byte first. A caller
 * opens the input, may give an output and choose the base, then runs Convert and Close. Convert
 * drives the work: it pulls lines from CTextFile, checks each one, reports bad ones through
 * ReportMessage and hands good ones to WriteWord. A bad line costs only its own word, while an
 * over-long line, a read error or a failed write ends the run.
 */
#include "base_converter.h"

#include "message_sink.h"

namespace {

// Holds a line of at most 1023 characters with its line feed, and the terminator.
constexpr size_t kLineBufferSize = 1024;

// The C locale's space class, spelled out so that no locale setting can change it.
bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

unsigned char ToUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool IsDigitOfBase(unsigned char c, int base) {
  if (base == 2 && (c == '0' || c == '1')) return true;
  c = ToUpper(c);
  return base == 16 && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
}

// Needs a digit already checked and upper-cased: 'B' gives 66 - 65 + 10 = 11.
unsigned DigitValue(unsigned char upper) { return upper <= '9' ? upper - '0' : upper - 'A' + 10; }

}  // namespace

CBaseConverter::~CBaseConverter() { Close(); }

bool CBaseConverter::OpenInput(const std::string& path) { return m_input.Open(path, CTextFile::Bom::Skip); }

bool CBaseConverter::OpenOutput(const std::string& path) {
  if (m_output) std::fclose(m_output);
  m_output = std::fopen(path.c_str(), "wb");
  return m_output != nullptr;
}

// Takes over `file`, closing any output held before; a null leaves Convert checking lines without
// writing.
void CBaseConverter::SetOutput(std::FILE* file) {
  if (m_output) std::fclose(m_output);
  m_output = file;
}

void CBaseConverter::SetBase(int base) { m_base = base; }

bool CBaseConverter::WriteWord(unsigned word) {
  if (!m_output) return true;
  const unsigned char bytes[2] = {static_cast<unsigned char>(word >> 8),
                                  static_cast<unsigned char>(word & 0xFF)};
  return std::fwrite(bytes, 1, 2, m_output) == 2;
}

int CBaseConverter::Convert() {
  const size_t required = m_base == 2 ? 16 : 4;
  const unsigned shift = m_base == 2 ? 1 : 4;
  char buffer[kLineBufferSize];
  int lineNumber = 0;
  int errors = 0;
  for (;;) {
    const size_t length = m_input.GetLine(buffer, sizeof buffer);
    // GetLine can return 0 for an error as for the end, so the error is asked about first.
    if (m_input.Error()) return kReadError;
    if (length == 0) break;
    ++lineNumber;
    // GetLine stops at 1023 bytes. A shorter last line without a line feed has met the end of the
    // input, but 1023 characters there have not, so they count as too long.
    if (buffer[length - 1] != '\n' && !m_input.AtEnd()) {
      ReportMessage(lineNumber, "Line exceeds maximum length of %d characters",
                    static_cast<int>(kLineBufferSize - 1));
      return errors + 1;
    }
    size_t digits = 0;
    unsigned word = 0;
    bool valid = true;
    for (size_t i = 0; i < length && buffer[i] != ';'; ++i) {
      const auto c = static_cast<unsigned char>(buffer[i]);
      if (IsSpace(c)) continue;
      if (!IsDigitOfBase(c, m_base)) {
        ReportMessage(lineNumber, "Unexpected character '%c'", c);
        ++errors;
        valid = false;
        break;
      }
      // Only the last `required` digits can reach a kept word, so the value cannot overflow.
      word = ((word << shift) | DigitValue(ToUpper(c))) & 0xFFFF;
      ++digits;
    }
    if (!valid || digits == 0) continue;
    if (digits != required) {
      ReportMessage(lineNumber, "Expected %d %s, found %d", static_cast<int>(required),
                    m_base == 2 ? "bits" : "hex digits", static_cast<int>(digits));
      ++errors;
      continue;
    }
    if (!WriteWord(word)) return kWriteError;
  }
  // Buffered words reach the file here; a full disk shows now or never.
  if (m_output && std::fflush(m_output) != 0) return kWriteError;
  return errors;
}

bool CBaseConverter::Close() {
  m_input.Close();
  if (!m_output) return true;
  const bool closed = std::fclose(m_output) == 0;
  m_output = nullptr;
  return closed;
}
