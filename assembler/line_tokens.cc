#include "line_tokens.h"

#include <optional>

#include "asm_tokens.h"

namespace {

// The class of a token code; nothing for a bad word or a lone character.
std::optional<TokenClass> ClassOf(int code) {
  switch (code) {
    case ADD:
    case AND:
    case BR:
    case NOP:
    case JSR:
    case JMP:
    case JSRR:
    case JMPR:
    case LD:
    case LDI:
    case LDR:
    case LEA:
    case NOT:
    case RET:
    case RTI:
    case ST:
    case STI:
    case STR:
    case TRAP:
      return TokenClass::Mnemonic;
    case GETC:
    case OUT:
    case PUTS:
    case IN:
    case PUTSP:
    case HALT:
      return TokenClass::TrapName;
    case ORIG:
    case END:
    case FILL:
    case BLKW:
    case STRINGZ:
      return TokenClass::Directive;
    case REGISTER:
      return TokenClass::Register;
    case NUMBER:
      return TokenClass::Number;
    case STRING:
      return TokenClass::String;
    case LABEL:
      return TokenClass::Label;
    default:
      return std::nullopt;
  }
}

}  // namespace

const std::vector<TokenSpan>& CLineTokenizer::Scan(std::string_view line) {
  m_spans.clear();
  if (!m_lexer.Restart(line)) return m_spans;
  AsmTokenValue value;
  while (const int code = m_lexer.NextToken(value)) {
    if (const std::optional<TokenClass> kind = ClassOf(code)) {
      m_spans.push_back({m_lexer.TokenOffset(), m_lexer.TokenLength(), *kind});
    }
  }
  // The comment rule hands no token on; the lexer only notes where it began.
  if (m_lexer.CommentOffset() != std::string_view::npos && !m_lexer.Failed()) {
    m_spans.push_back({m_lexer.CommentOffset(), line.size() - m_lexer.CommentOffset(), TokenClass::Comment});
  }
  return m_spans;
}
