/*
 * Checks how a CAsmStatement turns its kind and operands into 16-bit words, without any source
 * text being parsed: each statement is built directly from a row of plain numbers. WordsOf runs
 * Encode and folds the resulting bytes back into words, so a row can list its expected output as
 * whole words. The remaining tests build statements the same way, to check the opcode of each kind
 * and that Encode keeps the words of its first call.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using K = StatementKind;

// The operands go to the constructor by position, and a field the kind does not use is left at 0.
// BLKW, for example, takes op1 as the count and op2 as the value to repeat: 3 and 7 give three
// words of 0x0007, and a count of 0 gives an empty list.
struct EncodeCase {
  K kind;
  int op1, op2, op3, flag;
  const char* text;
  std::vector<unsigned> words;
};

// The statement stores each word high byte first, so the bytes 0x12 and 0xBF give 0x12 << 8 | 0xBF
// = 0x12BF. With a word count of 0 the loop never touches the bytes.
std::vector<unsigned> WordsOf(CAsmStatement& statement) {
  statement.Encode();
  std::vector<unsigned> words;
  for (int i = 0; i < statement.WordCount(); ++i) {
    words.push_back(static_cast<unsigned>(statement.words[2 * i]) << 8 | statement.words[2 * i + 1]);
  }
  return words;
}

// Every layout must put each field in its bits and the directives must give exactly their words.
TEST(Encode, Words) {
  // The first row's 0x12BF splits into 0001 001 010 1 11111: opcode 1, op1, op2, the flag in bit
  // 5, and op3 cut to five bits, so that -1 becomes 0x1F.
  const EncodeCase cases[] = {
      {K::ADD, 1, 2, -1, 1, nullptr, {0x12BF}},
      {K::ADD, 7, 0, -16, 1, nullptr, {0x1E30}},
      {K::AND, 3, 3, 4, 0, nullptr, {0x56C4}},
      {K::NOT, 0, 1, 0, 0, nullptr, {0x907F}},
      {K::BR, 5, 0, 0, 7, "", {0x0E05}},
      {K::BR, 0, 0, 0, 0, "", {0x0000}},
      {K::BR, 0x1FF, 0, 0, 4, "", {0x09FF}},
      {K::JMP, 0x10, 0, 0, 1, "", {0x4810}},
      {K::JMP, 0x10, 0, 0, 0, "", {0x4010}},
      {K::JMPR, 2, 3, 0, 1, nullptr, {0xC883}},
      {K::JMPR, 2, 3, 0, 0, nullptr, {0xC083}},
      {K::LD, 1, 0x20, 0, 0, "", {0x2220}},
      {K::ST, 7, 0x1FF, 0, 0, "", {0x3FFF}},
      {K::LDI, 4, 1, 0, 0, "", {0xA801}},
      {K::STI, 5, 2, 0, 0, "", {0xBA02}},
      {K::LDR, 1, 6, 63, 0, nullptr, {0x63BF}},
      {K::STR, 2, 5, 1, 0, nullptr, {0x7541}},
      {K::LEA, 2, 0x1FF, 0, 0, "", {0xE5FF}},
      {K::TRAP, 0x25, 0, 0, 0, nullptr, {0xF025}},
      {K::TRAP, 0x20, 0, 0, 0, nullptr, {0xF020}},
      {K::RET, 0, 0, 0, 0, nullptr, {0xD000}},
      {K::RTI, 0, 0, 0, 0, nullptr, {0x8000}},
      {K::ORIG, 0x3000, 0, 0, 0, nullptr, {0x3000}},
      {K::FILL, -1, 0, 0, 0, "", {0xFFFF}},
      {K::FILL, 65535, 0, 0, 0, "", {0xFFFF}},
      {K::FILL, -32768, 0, 0, 0, "", {0x8000}},
      {K::BLKW, 3, 7, 0, 0, nullptr, {0x0007, 0x0007, 0x0007}},
      {K::BLKW, 0, 0, 0, 0, nullptr, {}},
      {K::STRINGZ, 0, 0, 0, 0, "Hi", {0x0048, 0x0069, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "A\\0B", {0x0041, 0x0000, 0x0042, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "", {0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\x80\xFF", {0x0080, 0x00FF, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\n\\t\\\"", {0x000A, 0x0009, 0x0022, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\a", {0x0007, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\b", {0x0008, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\f", {0x000C, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\r", {0x000D, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\v", {0x000B, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\\\", {0x005C, 0x0000}},
      {K::STRINGZ, 0, 0, 0, 0, "\\q", {0x0071, 0x0000}},          // an unknown escape stands for its letter
      {K::STRINGZ, 0, 0, 0, 0, "A\\", {0x0041, 0x005C, 0x0000}},  // a trailing backslash is kept
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " op1 " << c.op1 << " text "
                                    << (c.text ? c.text : "(none)"));
    CAsmStatement statement(nullptr, c.kind, c.op1, c.op2, c.op3, c.flag, c.text, 1, 0x3000);
    EXPECT_EQ(WordsOf(statement), c.words);
  }
}

// The opcode of each kind is bits 15 to 12 of its word; directives have none.
TEST(Encode, Opcodes) {
  const std::pair<K, int> cases[] = {
      {K::BR, 0},   {K::ADD, 1},   {K::LD, 2},    {K::ST, 3},    {K::JMP, 4},   {K::AND, 5},     {K::LDR, 6},
      {K::STR, 7},  {K::RTI, 8},   {K::NOT, 9},   {K::LDI, 10},  {K::STI, 11},  {K::JMPR, 12},   {K::RET, 13},
      {K::LEA, 14}, {K::TRAP, 15}, {K::ORIG, -1}, {K::FILL, -1}, {K::BLKW, -1}, {K::STRINGZ, -1}};
  for (const auto& [kind, opcode] : cases) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(CAsmStatement(nullptr, kind, 0, 0, 0, 0, nullptr, 1, 0).Opcode(), opcode);
  }
}

// The words are built once: a later change of the operands must not reach the writers.
TEST(Encode, BuildsWordsOnce) {
  CAsmStatement statement(nullptr, K::FILL, 0x1234, 0, 0, 0, "", 1, 0x3000);
  // Encode builds the words, not the constructor, so the pointer is null until the first call.
  EXPECT_EQ(statement.words, nullptr);
  statement.Encode();
  const unsigned char* first = statement.words;
  statement.op1 = 0x5678;
  statement.Encode();
  // The same pointer alone would not prove the point, since the buffer could have been rewritten
  // in place with 0x5678; the value is therefore compared as well.
  EXPECT_EQ(statement.words, first);
  EXPECT_EQ(WordsOf(statement), (std::vector<unsigned>{0x1234}));
}

}  // namespace
