#include "disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assemble_in_memory.h"
#include "testing_support.h"

namespace {

TEST(DisassemblerTest, ReadsAsAStudentWouldWriteIt) {
  const std::vector<std::pair<uint16_t, const char*>> cases = {
      {0x1283, "ADD R1, R2, R3"},  {0x12BF, "ADD R1, R2, #-1"}, {0x5020, "AND R0, R0, #0"},
      {0x0E05, "BRnzp x005"},      {0x0401, "BRz x001"},        {0x0DFF, "BRnz x1FF"},
      {0x0000, "NOP"},             {0x2410, "LD R2, x010"},     {0xEBFF, "LEA R5, x1FF"},
      {0x4820, "JSR x020"},        {0x4020, "JMP x020"},        {0xC885, "JSRR R2, #5"},
      {0xC0BF, "JMPR R2, #63"},    {0x62BF, "LDR R1, R2, #63"}, {0x7280, "STR R1, R2, #0"},
      {0x92BF, "NOT R1, R2"},      {0x8000, "RTI"},             {0xD000, "RET"},
      {0xF020, "GETC"},            {0xF021, "OUT"},             {0xF025, "HALT"},
      {0xF026, "TRAP x26"},        {0xF0FF, "TRAP xFF"},        {0xB7FF, "STI R3, x1FF"},
  };
  for (auto [word, text] : cases) EXPECT_EQ(Disassemble(word), text) << std::hex << word;
}

// The word the assembler writes for a text that names `word`'s instruction: where the word has bits
// its form does not use, the assembler cannot write them and sets them as below.
uint16_t AssemblersForm(uint16_t word) {
  switch (word >> 12) {
    case 0x0:
      return (word & 0x0E00) ? word : 0x0000;  // NOP takes no operand: the offset of nzp 000 is lost
    case 0x1:
    case 0x5:
      return (word & 0x20) ? word : word & 0xFFE7;  // register form: bits 4-3 are written as 0
    case 0x4:
    case 0xC:
      return word & 0xF9FF;  // JSR, JMP, JSRR, JMPR: bits 10-9 are written as 0
    case 0x8:
    case 0xD:
      return word & 0xF000;  // RTI and RET take no operand
    case 0x9:
      return word | 0x003F;  // NOT: bits 5-0 are written as 1
    case 0xF:
      return word & 0xF0FF;  // TRAP: bits 11-8 are written as 0
    default:
      return word;  // LD, ST, LDR, STR, LDI, STI, LEA use every bit
  }
}

// Every word disassembles to text the assembler takes back to the same word, or to the word of the
// same instruction without its unused bits.
class DisassemblerRoundTrip : public testing_support::FolderTest {};

TEST_F(DisassemblerRoundTrip, EveryWord) {
  std::string source = ".ORIG x0000\n";
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    AppendDisassembly(source, static_cast<uint16_t>(word));
    source += '\n';
  }
  source += ".END\n";
  AssembledProgram program;
  ASSERT_TRUE(AssembleInMemory(Write("all.asm", source), program))
      << (program.messages.empty() ? "" : program.messages.front().second);
  ASSERT_EQ(program.words.size(), 65536u);
  int exact = 0;
  for (uint32_t word = 0; word <= 0xFFFF; ++word) {
    ASSERT_EQ(program.words[word], AssemblersForm(static_cast<uint16_t>(word)))
        << std::hex << word << " " << Disassemble(static_cast<uint16_t>(word));
    exact += program.words[word] == word;
  }
  // Unused bits: 511 BR offsets, 2 x 3 x 4096/8 ADD/AND, 4 x 3 x 512 jump forms, 2 x 4095 RTI/RET,
  // 4096 - 64 NOT, 15 x 256 TRAP.
  EXPECT_EQ(exact, 65536 - 511 - 3072 - 6144 - 8190 - 4032 - 3840);
}

}  // namespace
