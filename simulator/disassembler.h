#pragma once

#include <cstdint>
#include <string>

/// LC-2 assembly for one word, in the form our assembler reads: mnemonics, branch spellings and
/// trap names come from its keyword table. Page operands are the 9-bit offset (x000-x1FF), as the
/// assembler takes them, so the text means the same at any address. Every word is an instruction;
/// bits a form does not use are left out, so such words read as the instruction they execute.
std::string Disassemble(uint16_t word);
/// The same, appended to `text` (no allocation once `text` has room): for long traces.
void AppendDisassembly(std::string& text, uint16_t word);
