/*
 * Writes the symbol table as text: four header lines, then one row per label in the order of
 * `symbols`.
 */
#include "assembler.h"
#include "text_output.h"

bool CAssembler::WriteSymbolFile(std::FILE* file) const {
  if (std::fprintf(file,
                   "// Symbol table%s// Scope level 0:%s//\tSymbol Name\t\tPage Address%s"
                   "//\t----------------\t------------%s",
                   kLineEnd, kLineEnd, kLineEnd, kLineEnd) < 0) {
    return false;
  }
  for (const auto& [name, info] : symbols) {
    // The mask keeps the address within its four hexadecimal digits.
    if (std::fprintf(file, "//\t%-24s%04X%s", name.c_str(), static_cast<unsigned>(info.address) & 0xFFFF,
                     kLineEnd) < 0) {
      return false;
    }
  }
  // Buffered text can still fail later, when the file is closed.
  return true;
}
