/*
 * Builds the program in memory during pass 1. AddStatement appends a statement at the location
 * counter and Place moves the counter past it, while AddLabel files the counter's value by name
 * and by address. Operand texts go through UnescapeString, whose result also sets how many words a
 * STRINGZ takes.
 */
#include "assembler.h"

#include "message_sink.h"

// The two strings must be different objects, as the destination is cleared before the source is
// read. A source of a\0b gives three characters and returns 4.
int UnescapeString(std::string& destination, const std::string& source) {
  destination.clear();
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\\') {
      // A backslash with nothing after it stays a backslash.
      if (++i == source.size()) {
        destination += '\\';
        break;
      }
      switch (c = source[i]) {
        case '0': c = '\0'; break;
        case 'a': c = '\a'; break;
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case 'v': c = '\v'; break;
        default: break;  // \" \\ and any other character stand for themselves
      }
    }
    destination += c;
  }
  return static_cast<int>(destination.size()) + 1;
}

CAsmStatement::CAsmStatement(CAssembler* owner, StatementKind kind, int op1, int op2, int op3,
                             int flag, const char* text, int line, int address)
    : kind(kind), op1(op1), op2(op2), op3(op3), flag(flag), line(line), address(address),
      textWords(0), owner(owner) {
  if (text) textWords = UnescapeString(this->text, text);
}

int CAsmStatement::WordCount() const {
  switch (kind) {
    case StatementKind::BLKW: return op1;
    case StatementKind::STRINGZ: return textWords;
    default: return 1;
  }
}

void CAssembler::AddStatement(int kind, int op1, int op2, int op3, int flag, const char* text,
                              int line) {
  // A null pointer must not reach the other overload, because a string_view can't be built from
  // one.
  if (text) return AddStatement(kind, op1, op2, op3, flag, std::string_view(text), line);
  Place(statements.emplace_back(this, static_cast<StatementKind>(kind), op1, op2, op3, flag, nullptr, line,
                                location));
}

void CAssembler::AddStatement(int kind, int op1, int op2, int op3, int flag, std::string_view text,
                              int line) {
  // Built without its text, since the constructor's const char* would end at the first NUL
  // character. The text has to be filled in before Place, which reads textWords through WordCount.
  auto& statement = statements.emplace_back(this, static_cast<StatementKind>(kind), op1, op2, op3, flag,
                                            nullptr, line, location);
  statement.textWords = UnescapeString(statement.text, std::string(text));
  Place(statement);
}

void CAssembler::Place(const CAsmStatement& statement) {
  if (location == -1 && statement.kind == StatementKind::ORIG) {
    // The first ORIG takes no room itself: after .ORIG x3000 the next statement stands at x3000.
    location = origin = statement.op1;
  } else if (const int count = statement.WordCount(); count != 0) {
    // The address space is 16 bits: a program running past xFFFF continues at x0000, as the
    // machine's own addresses do, and the counter can never overflow.
    location = (location + count) & 0xFFFF;
  }
}

void CAssembler::AddLabel(const char* name, int line, int address) {
  if (address == -1) address = location;
  // try_emplace leaves an existing entry alone, so the first definition keeps its address and the
  // message can name its line. The same holds below for several labels at one address.
  auto [entry, inserted] = symbols.try_emplace(name, SymbolInfo{address, line});
  if (!inserted) {
    ReportMessage(line, "Duplicate label '%s' found with label on line %d", name, entry->second.line);
  }
  labelsByAddress.try_emplace(address, name);
}
