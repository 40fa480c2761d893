/*
 * Carries out the actions of the grammar's rules: small values made from tokens flow through
 * Statement, and OrigLine or SourceLine hands the finished line to the assembler. A label or
 * string lives in m_texts until SourceLine clears it, so a value's text pointer holds for one line
 * only. Once the lexer has failed, reports and additions stop, while values are still built so
 * that the parse can run to its end.
 */
#include "asm_parser.h"

#include "assembler.h"
#include "message_sink.h"

namespace {
// How much of an over-long label or string its message quotes.
constexpr int kQuotedLength = 32;
}  // namespace

void CAsmParser::OrigLine(const AsmValue& origin) {
  if (Muted()) return;
  // Cut to 16 bits, x13000 becomes x3000 and -1 becomes xFFFF, so an origin can't be mistaken for
  // the -1 of a location counter not yet set.
  m_assembler.AddStatement(static_cast<int>(StatementKind::ORIG), origin.number & 0xFFFF, 0, 0, 0, nullptr,
                           m_lexer.LineNumber());
}

void CAsmParser::SourceLine(const AsmValue& label, const AsmValue& statement) {
  // The label goes in before its statement: -1 takes the location counter as it stands, and
  // AddStatement moves it on. With the counter at x3002, the label gets x3002.
  if (!Muted() && label.text) m_assembler.AddLabel(label.text->c_str(), m_lexer.LineNumber(), -1);
  SourceLine(statement);
}

void CAsmParser::SourceLine(const AsmValue& statement) {
  if (!Muted() && statement.hasText) {
    // The whole text, NUL characters of the source included.
    const std::string_view text = statement.text ? std::string_view(*statement.text) : std::string_view();
    m_assembler.AddStatement(statement.kind, statement.number, statement.op2, statement.op3, statement.flag,
                             text, m_lexer.LineNumber());
  } else if (!Muted()) {
    m_assembler.AddStatement(statement.kind, statement.number, statement.op2, statement.op3, statement.flag,
                             nullptr, m_lexer.LineNumber());
  }
  // No value on the parser's stack refers to a text any more: the stack holds only what stands
  // before this line, and a lookahead token keeps its text in the lexer.
  m_texts.clear();
}

// The zeroed result has kind 0, so a statement that failed can still pass through SourceLine and
// the parse goes on to find further errors.
AsmValue CAsmParser::Expected(const char* format) {
  if (!Muted()) ReportMessage(m_lexer.LineNumber(), format, m_lexer.TokenText().c_str());
  return AsmValue{};
}

void CAsmParser::ExpectedEnd() {
  if (!Muted()) ReportMessage(m_lexer.LineNumber(), "Expected .END at end of file");
}

// A value out of range is reported but handed on unchanged, so the rest of the line is still
// checked: ADD R8, R1, #16 gives two messages.
AsmValue CAsmParser::Checked(const AsmValue& token, int low, int high, const char* format) {
  if (!Muted() && (token.number < low || token.number > high)) {
    ReportMessage(m_lexer.LineNumber(), format, token.number);
  }
  AsmValue value{};
  value.number = token.number;
  return value;
}

AsmValue CAsmParser::Immediate(const AsmValue& number) {
  AsmValue value = Checked(number, -16, 15, "%d can not be represented as a signed number in 5 bits");
  value.flag = 1;
  return value;
}

AsmValue CAsmParser::Label() { return Kept("Label '%.*s...' is longer than %d characters"); }

AsmValue CAsmParser::InvalidLabel() { return Expected("Invalid label '%s'"); }

AsmValue CAsmParser::String() { return Kept("String constant '%.*s...' is longer than %d characters"); }

AsmValue CAsmParser::Kept(const char* format) {
  const std::string_view text = m_lexer.ValueText();
  // 255 characters are kept and 256 refused. The precision in the format limits the quote to the
  // first 32.
  if (text.size() > static_cast<size_t>(kMaxTextLength)) {
    if (!Muted()) ReportMessage(m_lexer.LineNumber(), format, kQuotedLength, text.data(), kMaxTextLength);
    return AsmValue{};
  }
  AsmValue value{};
  value.text = &m_texts.emplace_back(text);
  return value;
}

AsmValue CAsmParser::Op(int kind, int flag) {
  AsmValue value{};
  value.kind = kind;
  value.flag = flag;
  return value;
}

AsmValue CAsmParser::Statement(int kind, int op1, int op2, int op3, int flag, const AsmValue* textFrom) {
  AsmValue value{};
  value.kind = kind;
  value.number = op1;
  value.op2 = op2;
  value.op3 = op3;
  value.flag = flag;
  // Set even when the text was refused and its pointer is null; SourceLine then passes an empty
  // text instead of none.
  value.hasText = textFrom != nullptr;
  if (textFrom) value.text = textFrom->text;
  return value;
}
