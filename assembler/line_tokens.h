#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lexer.h"

/// What a piece of a source line is to its reader: the classes an editor colours.
enum class TokenClass { Mnemonic, TrapName, Directive, Register, Number, String, Label, Comment };
constexpr int kTokenClassCount = 8;

/// One piece of a line: `length` bytes from byte `start`.
struct TokenSpan {
  size_t start;
  size_t length;
  TokenClass kind;
};

/// Splits single source lines into the assembler's own tokens, so that what a reader sees marked
/// is what the assembler reads. One scanner serves every line.
class CLineTokenizer {
 public:
  /// The classed pieces of `line` (one line, without its line break), in order; a comment runs to
  /// the line's end. Valid until the next call. A token too long for the scanner ends the pieces.
  const std::vector<TokenSpan>& Scan(std::string_view line);

 private:
  CAsmLexer m_lexer;
  std::vector<TokenSpan> m_spans;
};
