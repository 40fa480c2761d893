/*
 * Turns one LC-2 instruction word into assembly text by switching on its top four bits and
 * appending the mnemonic and operands to the caller's string. Mnemonics come from a lookup built
 * once, on first use, by inverting the assembler's keyword table, so the text follows that table's
 * spellings. The append helpers keep no state of their own, so operand order is simply the order
 * of the calls.
 */
#include "disassembler.h"

#include "asm_keywords.h"

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendRegister(std::string& text, unsigned index) {
  text += 'R';
  text += static_cast<char>('0' + (index & 7));
}

// "#-16" to "#63".
void AppendDecimal(std::string& text, int value) {
  text += '#';
  if (value < 0) {
    text += '-';
    value = -value;
  }
  // Prints at most two digits and leaves out the tens digit below 10, so -1 gives #-1.
  if (value >= 10) text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

void AppendHex(std::string& text, unsigned value, int digits) {
  text += 'x';
  // Goes from the highest digit down and keeps leading zeros: 5 with three digits gives x005.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0xF];
}

// The keyword table turned around once: a spelling for each value of each group.
struct Spellings {
  Spellings() {
    for (const AsmKeyword& keyword : kAsmKeywords) {
      std::string* slot = nullptr;
      switch (keyword.group) {
        case KeywordGroup::Operation:
          slot = &operation[keyword.value];
          break;
        case KeywordGroup::Branch:
          slot = &branch[keyword.value];
          break;
        case KeywordGroup::TrapName:
          slot = &trap[keyword.value];
          break;
      }
      // The first keyword listed for a value wins and later synonyms are skipped, so table order
      // decides the spelling printed.
      if (slot->empty()) *slot = keyword.spelling;
    }
    // Condition letters in lower case, as programs usually write them: BRnzp, BRz.
    for (std::string& spelling : branch) {
      if (spelling.rfind("BR", 0) != 0) continue;
      // Counts on upper-case letters in the table: BRNZ becomes BRnz, while a letter already in
      // lower case would be shifted out of the alphabet.
      for (size_t i = 2; i < spelling.size(); ++i) spelling[i] = static_cast<char>(spelling[i] - 'A' + 'a');
    }
  }
  // Link forms are stored kLinkValue above the plain opcode, hence the room past the 16 opcodes.
  std::string operation[0x10 + kLinkValue];
  std::string branch[8];
  std::string trap[256];
};

const Spellings& Names() {
  static const Spellings spellings;
  return spellings;
}

// The value must be a valid index into its group's array. A slot without a keyword appends
// nothing, so the TRAP case checks for a name before calling this.
void AppendMnemonic(std::string& text, KeywordGroup group, int value) {
  const Spellings& names = Names();
  switch (group) {
    case KeywordGroup::Operation:
      text += names.operation[value];
      break;
    case KeywordGroup::Branch:
      text += names.branch[value];
      break;
    case KeywordGroup::TrapName:
      text += names.trap[value];
      break;
  }
}

// An instruction's mnemonic and the space before its operands.
void AppendOperation(std::string& text, int value) {
  AppendMnemonic(text, KeywordGroup::Operation, value);
  text += ' ';
}

// "Ra, Rb", the two registers several forms begin with.
void AppendRegisterPair(std::string& text, unsigned a, unsigned b) {
  AppendRegister(text, a);
  text += ", ";
  AppendRegister(text, b);
}
}  // namespace

void AppendDisassembly(std::string& text, uint16_t word) {
  const unsigned opcode = word >> 12;
  const unsigned first = (word >> 9) & 7;
  const unsigned second = (word >> 6) & 7;
  const bool link = (word & 0x800) != 0;
  switch (opcode) {
    case 0x0: {
      const unsigned nzp = first;
      if (nzp == 0) {
        AppendMnemonic(text, KeywordGroup::Branch, 0);  // never branches: the offset is of no use
        return;
      }
      AppendMnemonic(text, KeywordGroup::Branch, static_cast<int>(nzp));
      text += ' ';
      AppendHex(text, word & 0x1FF, 3);
      return;
    }
    case 0x1:
    case 0x5:
      AppendOperation(text, static_cast<int>(opcode));
      AppendRegisterPair(text, first, second);
      text += ", ";
      if (word & 0x20) {
        // Bits 4-0 are a signed number: 0x1F is 31 - 32 = -1, 0x10 is 16 - 32 = -16, and 0x0F
        // stays 15.
        AppendDecimal(text, static_cast<int>(word & 0x1F) - ((word & 0x10) ? 32 : 0));
      } else {
        AppendRegister(text, word & 7);
      }
      return;
    case 0x4:
      AppendOperation(text, 0x4 + (link ? kLinkValue : 0));
      AppendHex(text, word & 0x1FF, 3);
      return;
    case 0xC:
      AppendOperation(text, 0xC + (link ? kLinkValue : 0));
      AppendRegister(text, second);
      text += ", ";
      AppendDecimal(text, word & 0x3F);
      return;
    case 0x2:
    case 0x3:
    case 0xA:
    case 0xB:
    case 0xE:
      AppendOperation(text, static_cast<int>(opcode));
      AppendRegister(text, first);
      text += ", ";
      AppendHex(text, word & 0x1FF, 3);
      return;
    case 0x6:
    case 0x7:
      AppendOperation(text, static_cast<int>(opcode));
      AppendRegisterPair(text, first, second);
      text += ", ";
      AppendDecimal(text, word & 0x3F);
      return;
    case 0x9:
      AppendOperation(text, 0x9);
      AppendRegisterPair(text, first, second);
      return;
    case 0x8:
    case 0xD:
      // No operands follow, so the bare mnemonic avoids a trailing space.
      AppendMnemonic(text, KeywordGroup::Operation, static_cast<int>(opcode));
      return;
    default: {  // TRAP
      const int vector = word & 0xFF;
      // A vector with a name prints as that name alone; the others print as TRAP and two hex
      // digits.
      if (!Names().trap[vector].empty()) {
        AppendMnemonic(text, KeywordGroup::TrapName, vector);
        return;
      }
      AppendOperation(text, 0xF);
      AppendHex(text, static_cast<unsigned>(vector), 2);
      return;
    }
  }
}

std::string Disassemble(uint16_t word) {
  std::string text;
  AppendDisassembly(text, word);
  return text;
}
