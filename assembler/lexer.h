#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assembler.h"

class CTextFile;

/// What a token carries: NUMBER, REGISTER and BR their integer. The text of a STRING or LABEL
/// stays with the lexer (ValueText), so that the grammar's values stay small.
struct AsmTokenValue {
  int32_t number;
};

/// The source lexer: hands the grammar one token at a time from a text file, counting lines.
///
/// A fatal condition (a token too long for the fixed buffer, a failed read, no memory) ends the
/// input: NextToken returns 0 from then on and FatalText says what happened.
class CAsmLexer {
 public:
  /// Where the lexer takes its memory from; tests pass one that runs out.
  using Allocator = void* (*)(size_t);

  explicit CAsmLexer(Allocator allocate = std::malloc) : m_allocate(allocate) {}
  ~CAsmLexer() { Release(); }
  CAsmLexer(const CAsmLexer&) = delete;
  CAsmLexer& operator=(const CAsmLexer&) = delete;

  /// Discards all pending input and reads `file` from line 1 in the normal mode. False when there
  /// is no memory for the buffer (a fatal condition).
  bool Restart(CTextFile& file);
  /// The same for the bytes of `text`, which must outlive the scan. The buffer of an earlier scan
  /// is kept, so scanning many short texts costs no memory of its own.
  bool Restart(std::string_view text);
  /// The next token code; 0 at end of input and on every later call.
  int NextToken(AsmTokenValue& value);
  int LineNumber() const { return m_line; }
  /// Where the last token starts: bytes from the start of the input.
  size_t TokenOffset() const { return m_tokenOffset; }
  /// The last token's length in bytes.
  size_t TokenLength() const { return m_offset - m_tokenOffset; }
  /// Where the last comment seen starts, or npos before any.
  size_t CommentOffset() const { return m_commentOffset; }
  /// The last token as written; empty once end of input has been returned.
  std::string TokenText() const;
  /// The text of the last token when it is a STRING or a LABEL, whatever its length: the characters
  /// between the quotes, or the name without its colon. Valid until the next NextToken.
  std::string_view ValueText() const { return m_valueText; }
  /// Frees the buffer.
  void Release();

  bool Failed() const { return !m_fatalText.empty(); }
  /// The fatal condition's text, or empty.
  const std::string& FatalText() const { return m_fatalText; }

  // The generated scanner's side.
  int ReadInput(char* buffer, int maxSize);
  void* Allocate(size_t size) { return m_allocate(size); }
  /// Records the condition and jumps back to NextToken: flex's code cannot go on after it.
  [[noreturn]] void Fatal(const char* text);
  void NewLine() { ++m_line; }
  void Advance(size_t length) {
    m_tokenOffset = m_offset;
    m_offset += length;
  }
  void CommentStart() { m_commentOffset = m_tokenOffset; }
  int Number(int code, int32_t value);
  int Text(int code, const char* text, size_t length);
  int Label(int code, const char* text, size_t length);
  /// A mnemonic or trap name (asm_keywords.h) with its value, else a label; with a colon always a label.
  int Word(int labelCode, const char* text, size_t length);

 private:
  void RecordFatal(const char* text);
  /// Starts a scanner on the input chosen; false, with the condition recorded, when memory ran out.
  bool Begin();
  /// Line 1, offset 0, no token read yet.
  void ResetPosition();

  Allocator m_allocate;
  void* m_scanner = nullptr;
  CTextFile* m_file = nullptr;
  std::string_view m_text;           // the input when there is no file
  AsmTokenValue* m_value = nullptr;  // where the scanner's actions store the token's value
  std::string_view m_valueText;      // inside the scanner's buffer, which stays until the next token
  int m_line = 1;
  size_t m_offset = 0;
  size_t m_tokenOffset = 0;
  size_t m_commentOffset = std::string_view::npos;
  bool m_ended = false;
  std::string m_fatalText;
  std::jmp_buf m_fatalJump;  // set by NextToken around every run of the scanner
};
