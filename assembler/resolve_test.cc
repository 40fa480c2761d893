/*
 * Builds small programs in memory, without scanner or parser, and checks how labels are defined,
 * looked up and resolved. Adding a label binds it to the current location, so AddLabel has to come
 * before the AddStatement of the same line; SecondPass then turns label names into operands once
 * all addresses are known. The table-driven test compares both the stored operand and the full
 * message list, while the Labels tests query the assembler directly after the first pass.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "test_support.h"

namespace {

using testing_support::AddLines;
using testing_support::Recorder;
using testing_support::SourceLine;
using K = StatementKind;
using Messages = std::vector<std::pair<int, std::string>>;

constexpr const char* kSpill = "Warning: Machine code spills over the memory page boundary";

// One program with what pass 2 must leave behind. The messages are the complete list in order, so
// an empty list demands silence.
struct PageCase {
  const char* name;
  std::vector<SourceLine> lines;
  Messages messages;
  int statement;  // index of the statement whose label field is checked, or -1
  int field;      // its op1 (BR, JMP, FILL) or op2 (LD, LDI, LEA, ST, STI) after pass 2
};

// Mirrors the operand choice in CAsmStatement::Resolve. A new kind that stores its label in op1
// must be added in both places, or this reads the wrong field.
int LabelField(const CAsmStatement& statement) {
  switch (statement.kind) {
    case K::BR:
    case K::JMP:
    case K::FILL:
      return statement.op1;
    default:
      return statement.op2;
  }
}

// Pass 2 must check the page of the word after the instruction, keep a rejected operand, report
// every problem with its own line, and warn exactly when the first and last words' pages differ.
TEST(SecondPass, PageCases) {
  // Each program starts with ORIG as statement 0, and pages are 0x200 words long. In the first
  // case BLKW fills x3000 to x31FE, which puts LD at x31FF; the word after it, x3200, shares a
  // page with NEXT, so the field is 0x3200 & 0x1FF = 0. The last word is then x3200 against an
  // origin of x3000, hence the spill warning. Where a reference is rejected, the expected 0 is the
  // operand as it was passed in.
  const PageCase cases[] = {
      {"x31FF refers to the next page: x3200 is offset 0",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::BLKW, 0x1FF, 0, 0, 0, nullptr},
        {nullptr, K::LD, 0, 0, 0, 0, "NEXT"},
        {"NEXT", K::ADD, 1, 1, 1, 0, nullptr}},
       {{0, kSpill}},
       2,
       0},
      {"x31FF: a label at x31FE is on a different page",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::BLKW, 0x1FE, 0, 0, 0, nullptr},
        {"HERE", K::ADD, 1, 1, 1, 0, nullptr},
        {nullptr, K::BR, 0, 0, 0, 7, "HERE"}},
       {{4, "Line 4: Instruction references label 'HERE' on a different page"}},
       3,
       0},
      {"backward and forward references resolve alike",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {"LOOP", K::ADD, 1, 1, -1, 1, nullptr},
        {nullptr, K::BR, 0, 0, 0, 1, "LOOP"},
        {nullptr, K::LEA, 1, 0, 0, 0, "DATA"},
        {"DATA", K::FILL, 5, 0, 0, 0, nullptr}},
       {},
       3,
       3},
      {"FILL takes the full address of a label on another page",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::FILL, 0, 0, 0, 0, "FAR"},
        {nullptr, K::BLKW, 0x400, 0, 0, 0, nullptr},
        {"FAR", K::RET, 0, 0, 0, 0, nullptr}},
       {{0, kSpill}},
       1,
       0x3401},
      {"one undefined label used five times: five messages, each on its line",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::BR, 0, 0, 0, 2, "NOWHERE"},
        {nullptr, K::JMP, 0, 0, 0, 1, "NOWHERE"},
        {nullptr, K::ST, 2, 0, 0, 0, "NOWHERE"},
        {nullptr, K::LDI, 3, 0, 0, 0, "NOWHERE"},
        {nullptr, K::FILL, 0, 0, 0, 0, "NOWHERE"}},
       {{2, "Line 2: Instruction references undefined label 'NOWHERE'"},
        {3, "Line 3: Instruction references undefined label 'NOWHERE'"},
        {4, "Line 4: Instruction references undefined label 'NOWHERE'"},
        {5, "Line 5: Instruction references undefined label 'NOWHERE'"},
        {6, "Line 6: Instruction references undefined label 'NOWHERE'"}},
       5,
       0},
      {"names differing in case are different labels",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {"Loop", K::ADD, 1, 1, -1, 1, nullptr},
        {nullptr, K::BR, 0, 0, 0, 1, "LOOP"}},
       {{3, "Line 3: Instruction references undefined label 'LOOP'"}},
       2,
       0},
      {"a numeric operand stays as it is",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {nullptr, K::LD, 1, 0x1AB, 0, 0, ""}},
       {},
       1,
       0x1AB},
      {"both labels of a BLKW 0 pair resolve to the shared address",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::JMP, 0, 0, 0, 0, "SECOND"},
        {"FIRST", K::BLKW, 0, 0, 0, 0, nullptr},
        {"SECOND", K::RET, 0, 0, 0, 0, nullptr}},
       {},
       1,
       1},
      {"last word at x31FF from x3000: no warning",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {nullptr, K::BLKW, 0x200, 0, 0, 0, nullptr}},
       {},
       -1,
       0},
      {"one word more: the warning, on line 0",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::BLKW, 0x200, 0, 0, 0, nullptr},
        {nullptr, K::RET, 0, 0, 0, 0, nullptr}},
       {{0, kSpill}},
       -1,
       0},
      {"the ORIG statement alone: no warning", {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}}, {}, -1, 0},
      {"ORIG then BLKW 0: the last word is x2FFF, on the page before",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr}, {nullptr, K::BLKW, 0, 0, 0, 0, nullptr}},
       {{0, kSpill}},
       -1,
       0},
      {"a page ending at xFFFF does not spill",
       {{nullptr, K::ORIG, 0xFE00, 0, 0, 0, nullptr}, {nullptr, K::BLKW, 0x200, 0, 0, 0, nullptr}},
       {},
       -1,
       0},
      {"the warning follows the errors of resolution",
       {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
        {nullptr, K::LD, 0, 0, 0, 0, "FAR"},
        {nullptr, K::BLKW, 0x300, 0, 0, 0, nullptr},
        {"FAR", K::RET, 0, 0, 0, 0, nullptr}},
       {{2, "Line 2: Instruction references label 'FAR' on a different page"}, {0, kSpill}},
       1,
       0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps messages from leaking into the next one. It is declared
    // before the scope that refers to it, so it is destroyed after it.
    Recorder target;
    ScopedTranslationTarget scope(target);
    CAssembler assembler;
    AddLines(assembler, c.lines);
    assembler.SecondPass();
    // Order counts too: resolution errors come in statement order and the spill warning last.
    EXPECT_EQ(target.entries, c.messages);
    // Cases with -1 are about the spill warning alone and have no label operand to check.
    if (c.statement >= 0) {
      EXPECT_EQ(LabelField(*std::next(assembler.statements.begin(), c.statement)), c.field);
    }
  }
}

// A duplicate must leave the first definition in force and name its line every time.
TEST(Labels, DuplicatesNameTheFirstDefinition) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  CAssembler assembler;
  // The calls are spelled out because AddLines numbers lines without gaps and would need a
  // statement after the last label.
  assembler.AddStatement(static_cast<int>(K::ORIG), 0x3000, 0, 0, 0, nullptr, 1);
  assembler.AddStatement(static_cast<int>(K::BLKW), 2, 0, 0, 0, nullptr, 2);
  // BLKW 2 takes x3000 and x3001, so this first X stands at x3002.
  assembler.AddLabel("X", 3, -1);
  assembler.AddStatement(static_cast<int>(K::RET), 0, 0, 0, 0, nullptr, 3);
  assembler.AddLabel("X", 9, -1);
  assembler.AddStatement(static_cast<int>(K::RET), 0, 0, 0, 0, nullptr, 9);
  assembler.AddLabel("X", 12, -1);
  EXPECT_EQ(target.entries, (Messages{{9, "Line 9: Duplicate label 'X' found with label on line 3"},
                                      {12, "Line 12: Duplicate label 'X' found with label on line 3"}}));
  // Had a duplicate replaced the first definition, this would be 0x3003 or 0x3004.
  EXPECT_EQ(assembler.LookupLabel("X"), 0x3002);
  EXPECT_EQ(target.m_nErrors, 2);
}

// Lookups must tell labels apart by case, keep both of a shared address and list the first there.
TEST(Labels, LookupsByNameAndAddress) {
  CAssembler assembler;
  // BLKW 0 reserves no word, so FIRST and SECOND share x3000; the one word of RET then moves
  // "second" to x3001.
  AddLines(assembler, {{nullptr, K::ORIG, 0x3000, 0, 0, 0, nullptr},
                       {"FIRST", K::BLKW, 0, 0, 0, 0, nullptr},
                       {"SECOND", K::RET, 0, 0, 0, 0, nullptr},
                       {"second", K::RET, 0, 0, 0, 0, nullptr}});
  EXPECT_EQ(assembler.LookupLabel("FIRST"), 0x3000);
  EXPECT_EQ(assembler.LookupLabel("SECOND"), 0x3000);
  EXPECT_EQ(assembler.LookupLabel("second"), 0x3001);
  // Matches neither "SECOND" nor "second", so the lookup must miss.
  EXPECT_EQ(assembler.LookupLabel("Second"), -1);
  EXPECT_EQ(assembler.LabelAtAddress(0x3000), "FIRST");
  EXPECT_EQ(assembler.LabelAtAddress(0x3001), "second");
  // The location just past the last statement has no label.
  EXPECT_EQ(assembler.LabelAtAddress(0x3002), "");
}

// A program running past xFFFF must wrap to x0000 rather than overflow the location counter.
TEST(Labels, AddressesWrapPastFFFF) {
  CAssembler assembler;
  AddLines(assembler, {{nullptr, K::ORIG, 0xFFFE, 0, 0, 0, nullptr},
                       {nullptr, K::BLKW, 3, 0, 0, 0, nullptr},
                       {"AFTER", K::RET, 0, 0, 0, 0, nullptr}});
  // 0xFFFE + 3 = 0x10001, which wraps to 0x0001.
  EXPECT_EQ(assembler.LookupLabel("AFTER"), 0x0001);
  // 40000 times 0xFFFF is 2,621,400,000, more than a 32-bit int can hold, so a counter wrapped
  // only at the end would overflow on the way.
  for (int i = 0; i < 40000; ++i)
    assembler.AddStatement(static_cast<int>(K::BLKW), 0xFFFF, 0, 0, 0, nullptr, 4);
  EXPECT_GE(assembler.location, 0);
  EXPECT_LE(assembler.location, 0xFFFF);
}

}  // namespace
