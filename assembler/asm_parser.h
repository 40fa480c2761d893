#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "lexer.h"

class CAssembler;

/// The value of a grammar symbol: a token's number, an operand, or a whole statement, whose op1 is
/// `number` and whose label or string is `text`. Small, since the parser copies it at every step.
struct AsmValue : AsmTokenValue {
  int32_t kind;  // a statement kind (the token code of its mnemonic); 0 for a failed statement
  int32_t flag;  // immediate flag, condition bits or link bit
  int32_t op2;
  int32_t op3;
  bool hasText;             // the statement hands a text (possibly empty) to AddStatement
  const std::string* text;  // a label or string kept by the parser; null for an empty one
};

/// One pass-1 parse: the lexer it reads and the assembler it fills, with the actions of the
/// grammar's rules. Every message and call carries the lexer's current line.
///
/// After a fatal lexer condition the parse only runs out: nothing more is reported or added.
class CAsmParser {
 public:
  CAsmParser(CAsmLexer& lexer, CAssembler& assembler) : m_lexer(lexer), m_assembler(assembler) {}

  /// The next token, its value holding no text and no statement.
  int NextToken(AsmValue& value) {
    value = AsmValue{};
    return m_lexer.NextToken(value);
  }

  void OrigLine(const AsmValue& origin);
  /// A statement, after the label standing before it when that label has a name.
  void SourceLine(const AsmValue& label, const AsmValue& statement);
  void SourceLine(const AsmValue& statement);

  /// An alternative ending in `error`: reports `format` with the current token's text.
  AsmValue Expected(const char* format);
  void ExpectedEnd();
  /// A number or register checked against low..high; `format` takes the failing value.
  AsmValue Checked(const AsmValue& token, int low, int high, const char* format);
  AsmValue Immediate(const AsmValue& number);
  /// The LABEL or STRING token just shifted, taken from the lexer before it reads another token.
  AsmValue Label();
  AsmValue InvalidLabel();
  AsmValue String();

  /// A mnemonic's kind with its condition bits, link bit or trap vector.
  static AsmValue Op(int kind, int flag);
  /// A statement's values; `textFrom` gives the label or string, null for a kind without one.
  static AsmValue Statement(int kind, int op1, int op2, int op3, int flag, const AsmValue* textFrom);

 private:
  bool Muted() const { return m_lexer.Failed(); }
  /// Refuses a text longer than a statement's text field, or keeps it until its statement is handed over.
  AsmValue Kept(const char* format);

  CAsmLexer& m_lexer;
  CAssembler& m_assembler;
  // The texts of the statement being parsed: its label and its operand, or fewer. A deque, so that
  // the values' pointers hold while texts are added.
  std::deque<std::string> m_texts;
};

/// The generated parser (parser.y): runs one parse to its end.
int lc2asm_parse(CAsmParser& parser);
