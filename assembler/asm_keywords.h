#pragma once

#include <cstdint>
#include <string_view>

/// What a keyword of the assembly language names, for the lexer and for the disassembler.
enum class KeywordGroup {
  Operation,  // value: the opcode, bits 15-12, plus kLinkValue for the forms that link R7
  Branch,     // value: the n z p condition bits
  TrapName,   // value: the trap vector
};

/// Added to an operation's opcode for JSR and JSRR, which set bit 11.
constexpr int kLinkValue = 0x10;

/// One spelling of a mnemonic or trap name. `token` is the grammar's token code for it (parser.y);
/// the lexer hands `value` along with the token.
struct AsmKeyword {
  std::string_view spelling;  // upper case; the lexer ignores case
  int token;
  KeywordGroup group;
  int value;
};

/// Every mnemonic, branch spelling and trap name. Where several spell the same thing, the first
/// listed is the one the disassembler writes.
inline constexpr AsmKeyword kAsmKeywords[] = {
    {"ADD", 260, KeywordGroup::Operation, 0x1},
    {"AND", 261, KeywordGroup::Operation, 0x5},
    {"BRNZP", 262, KeywordGroup::Branch, 7},
    {"BR", 262, KeywordGroup::Branch, 7},
    {"BRN", 262, KeywordGroup::Branch, 4},
    {"BRLT", 262, KeywordGroup::Branch, 4},
    {"BRZ", 262, KeywordGroup::Branch, 2},
    {"BREQ", 262, KeywordGroup::Branch, 2},
    {"BRP", 262, KeywordGroup::Branch, 1},
    {"BRGT", 262, KeywordGroup::Branch, 1},
    {"BRNZ", 262, KeywordGroup::Branch, 6},
    {"BRLE", 262, KeywordGroup::Branch, 6},
    {"BRNP", 262, KeywordGroup::Branch, 5},
    {"BRNE", 262, KeywordGroup::Branch, 5},
    {"BRZP", 262, KeywordGroup::Branch, 3},
    {"BRGE", 262, KeywordGroup::Branch, 3},
    {"NOP", 263, KeywordGroup::Branch, 0},
    {"BRNOP", 263, KeywordGroup::Branch, 0},
    {"JSR", 264, KeywordGroup::Operation, 0x4 + kLinkValue},
    {"JMP", 265, KeywordGroup::Operation, 0x4},
    {"JSRR", 266, KeywordGroup::Operation, 0xC + kLinkValue},
    {"JMPR", 267, KeywordGroup::Operation, 0xC},
    {"LD", 268, KeywordGroup::Operation, 0x2},
    {"LDI", 269, KeywordGroup::Operation, 0xA},
    {"LDR", 270, KeywordGroup::Operation, 0x6},
    {"LEA", 271, KeywordGroup::Operation, 0xE},
    {"NOT", 272, KeywordGroup::Operation, 0x9},
    {"RET", 273, KeywordGroup::Operation, 0xD},
    {"RTI", 274, KeywordGroup::Operation, 0x8},
    {"ST", 275, KeywordGroup::Operation, 0x3},
    {"STI", 276, KeywordGroup::Operation, 0xB},
    {"STR", 277, KeywordGroup::Operation, 0x7},
    {"TRAP", 278, KeywordGroup::Operation, 0xF},
    {"GETC", 279, KeywordGroup::TrapName, 0x20},
    {"OUT", 280, KeywordGroup::TrapName, 0x21},
    {"PUTC", 280, KeywordGroup::TrapName, 0x21},
    {"PUTS", 281, KeywordGroup::TrapName, 0x22},
    {"IN", 282, KeywordGroup::TrapName, 0x23},
    {"PUTSP", 283, KeywordGroup::TrapName, 0x24},
    {"HALT", 284, KeywordGroup::TrapName, 0x25},
};

/// The keyword spelled `text` (any case), or null.
const AsmKeyword* FindKeyword(std::string_view text);
