/*
 * Builds one listing row for each encoded word of a statement: address, word in hexadecimal and in
 * bits, source line, label, mnemonic and operands. AppendListingLines encodes first, reads the
 * words from the result and nearly all operands from the statement's fields, and appends to the
 * caller's string. Labels are looked up in the owner by address, so addresses must be settled
 * before it runs.
 */
#include "assembler.h"
#include "text_output.h"

namespace {
// A register operand, "R%d".
void AppendRegister(std::string& line, int32_t number) {
  line += 'R';
  AppendDecimal(line, number);
}

// A label operand is listed by name; a numeric page offset as the full address it stands for.
void AppendPageOperand(std::string& line, const std::string& text, int32_t offset, int32_t pageBase) {
  if (!text.empty()) {
    line += text;
  } else {
    line += 'x';
    // The mask wraps sums past xFFFF: for a statement at xFFFF the next word's page is the one at
    // x0000, so offset x1FF is listed as x01FF.
    AppendHex(line, static_cast<unsigned>(offset + pageBase) & 0xFFFF, 4);
  }
}
}  // namespace

std::string CAsmStatement::Mnemonic() const {
  switch (kind) {
    case StatementKind::ADD:
      return "ADD";
    case StatementKind::AND:
      return "AND";
    case StatementKind::BR:
      return "BR";
    case StatementKind::JMP:
      return flag == 1 ? "JSR" : "JMP";
    case StatementKind::JMPR:
      return flag == 1 ? "JSRR" : "JMPR";
    case StatementKind::LD:
      return "LD";
    case StatementKind::LDI:
      return "LDI";
    case StatementKind::LDR:
      return "LDR";
    case StatementKind::LEA:
      return "LEA";
    case StatementKind::NOT:
      return "NOT";
    case StatementKind::RET:
      return "RET";
    case StatementKind::RTI:
      return "RTI";
    case StatementKind::ST:
      return "ST";
    case StatementKind::STI:
      return "STI";
    case StatementKind::STR:
      return "STR";
    case StatementKind::TRAP:
      return "TRAP";
    case StatementKind::ORIG:
      return ".ORIG";
    case StatementKind::FILL:
    case StatementKind::BLKW:
    case StatementKind::STRINGZ:
      // The data directives share one name because each row shows a single word: a BLKW of 3 gives
      // three .FILL rows.
      return ".FILL";
    default:
      return "";
  }
}

void CAsmStatement::AppendListingLines(std::string& row) {
  Encode();
  const bool isOrigin = kind == StatementKind::ORIG;
  // Addresses past xFFFF wrap, as the machine's own do.
  const int32_t pageBase = (address + 1) & kPageMask;
  for (int i = 0, count = WordCount(); i < count; ++i) {
    // The origin's word occupies no memory, so its row shows 0000 and leaves the label column
    // blank.
    const int32_t wordAddress = isOrigin ? 0 : (address + i) & 0xFFFF;
    const unsigned high = words[2 * i];
    const unsigned low = words[2 * i + 1];
    std::string mnemonic = Mnemonic();
    if (kind == StatementKind::BR) {
      // The letters are added in a fixed order: flag 6 gives BRNZ, flag 7 BRNZP and flag 0 BRNOP.
      if (flag & 4) mnemonic += 'N';
      if (flag & 2) mnemonic += 'Z';
      if (flag & 1) mnemonic += 'P';
      if (flag == 0) mnemonic += "NOP";
    }

    row += '(';
    AppendHex(row, static_cast<unsigned>(wordAddress), 4);
    row += ") ";
    AppendHex(row, high << 8 | low, 4);
    row += "  ";
    AppendBits(row, high << 8 | low);
    row += " (";
    AppendDecimal(row, line, 4);
    row += ") ";
    // The lookup uses this word's own address, so a block's label stands on its first row and is
    // not repeated on the others.
    AppendPadded(row, isOrigin ? std::string() : owner->LabelAtAddress(wordAddress), 15);
    row += ' ';
    AppendPadded(row, mnemonic, 5);
    row += ' ';
    switch (kind) {
      case StatementKind::ADD:
      case StatementKind::AND:
        AppendRegister(row, op1);
        row += ' ';
        AppendRegister(row, op2);
        // Flag 1 makes op3 an immediate: -1 prints as #-1. Otherwise op3 is a register number, and
        // 3 prints as R3.
        row += flag == 1 ? " #" : " R";
        AppendDecimal(row, op3);
        break;
      case StatementKind::BR:
      case StatementKind::JMP:
        AppendPageOperand(row, text, op1, pageBase);
        break;
      case StatementKind::JMPR:
        AppendRegister(row, op1);
        row += " #";
        AppendDecimal(row, op2);
        break;
      case StatementKind::LD:
      case StatementKind::LDI:
      case StatementKind::LEA:
      case StatementKind::ST:
      case StatementKind::STI:
        AppendRegister(row, op1);
        row += ' ';
        AppendPageOperand(row, text, op2, pageBase);
        break;
      case StatementKind::LDR:
      case StatementKind::STR:
        AppendRegister(row, op1);
        row += ' ';
        AppendRegister(row, op2);
        row += " #";
        AppendDecimal(row, op3);
        break;
      case StatementKind::NOT:
        AppendRegister(row, op1);
        row += ' ';
        AppendRegister(row, op2);
        break;
      case StatementKind::TRAP:
        row += 'x';
        AppendHex(row, static_cast<unsigned>(op1) & 0xFF, 2);
        break;
      case StatementKind::ORIG:
      case StatementKind::FILL:
        row += 'x';
        // op1 is printed even when a .FILL names a label, so the label's address must already be
        // stored there. Masking after the cast turns -2 into xFFFE.
        AppendHex(row, static_cast<unsigned>(op1) & 0xFFFF, 4);
        break;
      case StatementKind::BLKW:
        row += 'x';
        AppendHex(row, static_cast<unsigned>(op2) & 0xFFFF, 4);
        break;
      case StatementKind::STRINGZ:
        row += 'x';
        // The operand fields are the same for all rows of a string, so the character comes from
        // this word's low byte: 'H' gives x0048.
        AppendHex(row, low, 4);
        break;
      default:
        break;
    }
    row += kLineEnd;
  }
}
