/*
 * Grades short LC-2 programs through GradeSubmission and compares the verdict, the points and the
 * exact wording of the detail. Most cases are rows of one table, each putting its own keys into a
 * one-test file. Separate tests cover what a row cannot express: the assembler's messages, the
 * output cap, and several tests run on one submission.
 */
#include "grade.h"

#include <gtest/gtest.h>

#include "test_file.h"

namespace {

// One submission graded against a one-test file: the verdict and the detail users read.
struct GradeCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // The extension decides whether the source is assembled or converted: .asm, .hex or .bin.
  const char* file;
  const char* source;
  // May be empty: the test then asks nothing of output, registers or memory, but the program must
  // still come to an end.
  const char* test;  // the [[test]] table's keys, and max_steps before it when given
  bool passed;
  const char* reason;
  const char* detail;
};

class GradeTable : public ::testing::TestWithParam<GradeCase> {};

TEST_P(GradeTable, GivesTheVerdictAndTheFirstDifference) {
  const GradeCase& c = GetParam();
  TestFile tests;
  std::string error;
  // In TOML a key belongs to the table header above it, so max_steps has to stand before [[test]],
  // and the row's keys, added last, fall into the test.
  ASSERT_TRUE(ParseTestFile(std::string("max_steps = 100000\n[[test]]\nname = \"t\"\n") + c.test, "t.toml",
                            tests, error))
      << error;
  Submission submission;
  submission.file = c.file;
  submission.source = c.source;
  const GradeResult result = GradeSubmission(submission, tests);
  // ASSERT, because the lines below index the first test.
  ASSERT_EQ(result.tests.size(), 1u);
  EXPECT_EQ(result.tests[0].passed, c.passed);
  EXPECT_EQ(result.tests[0].reason, c.reason);
  EXPECT_EQ(result.tests[0].detail, c.detail);
  // No row sets points, so each test is worth the default of 1.
  EXPECT_EQ(result.points, c.passed ? 1 : 0);
  EXPECT_EQ(result.total, 1);
}

// Six instructions fill x3000 to x3005, so S is at x3006, the value the register case expects in
// R0. "Hi" and its closing zero take three words, which puts V at x3009.
constexpr char kHi[] =
    ".ORIG x3000\nLEA R0, S\nPUTS\nAND R1, R1, #0\nADD R1, R1, #5\nST R1, V\nHALT\n"
    "S .STRINGZ \"Hi\"\nV .FILL #0\n.END\n";  // V is at x3009
// Reads exactly two keys: given "ab" it finishes, given only "a" its second GETC finds nothing to
// read.
constexpr char kEcho2[] = ".ORIG x3000\nGETC\nOUT\nGETC\nOUT\nHALT\n.END\n";
// A round is two instructions, so an even limit such as 100000 steps stops it at the top of the
// loop, the x3000 named in the expected detail.
constexpr char kSpin[] = ".ORIG x3000\nL ADD R1, R1, #1\nBRnzp L\n.END\n";
// The branch jumps to itself, so nothing can change any more. This counts as an end of its own,
// "self-loop", and is accepted unless the test asks for "halted"; kSpin changes R1 in every round
// and runs into the step limit.
constexpr char kSelfLoop[] = ".ORIG x3000\nAND R2, R2, #0\nD BRnzp D\n.END\n";
// Prints one letter for ever and never halts, so some limit has to stop it.
constexpr char kChatter[] = ".ORIG x3000\nLD R0, C\nL OUT\nBRnzp L\nC .FILL x41\n.END\n";
// The string follows the x1B word directly in memory, so PUTS prints both as one sequence, which a
// terminal would obey as a command to clear the screen. The detail must show it as plain text.
constexpr char kEscape[] = ".ORIG x3000\nLEA R0, S\nPUTS\nHALT\nS .FILL x1B\n.STRINGZ \"[2J\"\n.END\n";

// Byte positions in the details count from 0: "Ho" and "Hi" differ at byte 1. The same program
// often appears twice, once passing and once failing, so that a row's keys alone make the
// difference. Details are compared whole, so a change of wording in the grader needs a change
// here.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradeTable,
    ::testing::Values(
        // The OS's halt text is no part of the output a test compares.
        GradeCase{"exact", "p.asm", kHi, "output = \"Hi\"", true, "", ""},
        GradeCase{"exact_differs", "p.asm", kHi, "output = \"Ho\"", false, "output",
                  "output differs at byte 1: expected \"Ho\", got \"Hi\""},
        GradeCase{"contains", "p.asm", kHi, "output_contains = \"i\"", true, "", ""},
        GradeCase{"contains_not", "p.asm", kHi, "output_contains = \"Ha\"", false, "output",
                  "output does not contain \"Ha\", got \"Hi\""},
        GradeCase{"regex", "p.asm", kHi, "output_regex = \"^H.$\"", true, "", ""},
        GradeCase{"regex_not", "p.asm", kHi, "output_regex = \"^i\"", false, "output",
                  "output does not match \"^i\", got \"Hi\""},
        // Registers are the program's at its HALT, not those the OS's HALT routine left.
        GradeCase{"registers", "p.asm", kHi, "registers = { R1 = 5, R0 = \"x3006\" }", true, "", ""},
        GradeCase{"registers_differ", "p.asm", kHi, "registers = { R1 = 4 }", false, "registers",
                  "R1: expected x0004, got x0005"},
        GradeCase{"memory", "p.asm", kHi, "memory = { x3009 = 5 }", true, "", ""},
        GradeCase{"memory_differs", "p.asm", kHi, "memory = { x3009 = 6 }", false, "memory",
                  "x3009: expected x0006, got x0005"},
        GradeCase{"input", "p.asm", kEcho2, "input = \"ab\"\noutput = \"ab\"", true, "", ""},
        GradeCase{"more_input_than_given", "p.asm", kEcho2, "input = \"a\"\noutput = \"ab\"", false,
                  "input exhausted", "read more input than the 1 key(s) given"},
        GradeCase{"step_limit", "p.asm", kSpin, "", false, "step limit",
                  "still running after 100000 steps, at PC x3000"},
        GradeCase{"step_limit_allowed", "p.asm", kSpin, "end = \"any\"", true, "", ""},
        GradeCase{"self_loop", "p.asm", kSelfLoop, "", true, "", ""},
        GradeCase{"self_loop_not_halted", "p.asm", kSelfLoop, "end = \"halted\"", false, "end",
                  "ended self-loop, expected halted"},
        GradeCase{"halted_not_self_loop", "p.asm", kHi, "end = \"self-loop\"", false, "end",
                  "ended halted, expected self-loop"},
        GradeCase{"control_bytes_escaped", "p.asm", kEscape, "output = \"x\"", false, "output",
                  "output differs at byte 0: expected \"x\", got \"\\x1B[2J\""},
        GradeCase{"does_not_assemble", "p.asm", ".ORIG x3000\nADD R8, R1, R1\n.END\n", "", false,
                  "does not assemble", "the program does not assemble"},
        // .hex and .bin are converted, whatever their case.
        GradeCase{"hex", "P.HEX", "3000\n5260\n1265\nF025\n", "registers = { R1 = 5 }", true, "", ""},
        GradeCase{"bin", "p.bin", "0011000000000000\n0101001001100000\n1111000000100101\n",
                  "registers = { R1 = 0 }", true, "", ""},
        GradeCase{"bad_hex", "p.hex", "3000\nXYZ1\n", "", false, "does not assemble",
                  "the program does not assemble"},
        GradeCase{"empty_hex", "p.hex", "", "", false, "does not assemble", "the program does not assemble"}),
    [](const ::testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.name); });

TEST(Grade, KeepsTheAssemblersMessages) {
  TestFile tests;
  std::string error;
  // The first test gives no points and counts 1, the second counts 3: hence the total of 4 below.
  ASSERT_TRUE(ParseTestFile("[[test]]\n[[test]]\npoints = 3\n", "t.toml", tests, error)) << error;
  Submission submission;
  submission.file = "p.asm";
  submission.source = ".ORIG x3000\nADD R8, R1, R1\nBR R1\n.END\n";
  const GradeResult result = GradeSubmission(submission, tests);
  EXPECT_FALSE(result.assembled);
  // Both tests fail for the same reason, and the verdict names it once.
  EXPECT_EQ(result.Verdict(), "does not assemble");
  // At least one, because further lines may add messages; only the text of the first is checked.
  ASSERT_GE(result.messages.size(), 1u);
  EXPECT_EQ(result.messages[0], "Line 2: Register 8 does not exist");
  EXPECT_EQ(result.points, 0);
  EXPECT_EQ(result.total, 4);
  // Tests that could not run are still listed, so a report shows the same number of them for every
  // graded submission.
  EXPECT_EQ(result.tests.size(), 2u);
}

// A program that writes without end is stopped at the cap, not at the step limit, and fails.
TEST(Grade, StopsOutputAtTheCap) {
  TestFile tests;
  std::string error;
  // end = "any" would accept a stop at the step limit, so a failure here can only come from the
  // cap. The limit is set far above what printing 1048576 bytes, the value of kOutputCap, is meant
  // to need.
  ASSERT_TRUE(ParseTestFile("max_steps = 100000000\n[[test]]\nend = \"any\"\n", "t.toml", tests, error))
      << error;
  Submission submission;
  submission.file = "p.asm";
  submission.source = kChatter;
  const GradeResult result = GradeSubmission(submission, tests);
  ASSERT_EQ(result.tests.size(), 1u);
  EXPECT_EQ(result.tests[0].reason, "output too long");
  EXPECT_EQ(result.tests[0].detail, "the program wrote more than 1048576 bytes");
  EXPECT_EQ(result.Verdict(), "output too long");
}

// Each test's run starts from a fresh machine: what one test's run stored is gone in the next.
TEST(Grade, EveryTestRunsOnAFreshMachine) {
  TestFile tests;
  std::string error;
  // Two identical tests, since the second would find R1 = 2 if it inherited the memory of the
  // first.
  ASSERT_TRUE(ParseTestFile("[[test]]\nregisters = { R1 = 1 }\n[[test]]\nregisters = { R1 = 1 }\n", "t.toml",
                            tests, error))
      << error;
  Submission submission;
  submission.file = "p.asm";
  // Adds one to a word it keeps: a second run on the same memory would find 2.
  submission.source = ".ORIG x3000\nLD R1, N\nADD R1, R1, #1\nST R1, N\nHALT\nN .FILL #0\n.END\n";
  const GradeResult result = GradeSubmission(submission, tests);
  // One default point from each of the two tests.
  EXPECT_EQ(result.points, 2);
  EXPECT_EQ(result.Verdict(), "ok");
}

}  // namespace
