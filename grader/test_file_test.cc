/*
 * Checks the reading of test files from both entrances: ParseTestFile on TOML text held in the
 * source, and LoadTestFile on real files in a test folder. The good texts are compared field by
 * field with the expected checks and defaults. The bad ones run through one parameterized test
 * that compares the whole message, line number included, so a change of wording in the parser has
 * to be repeated here.
 */
#include "test_file.h"

#include <gtest/gtest.h>

#include "testing_support.h"

namespace {

using testing_support::FolderTest;

// Every check kind, LC-2 numbers and the defaults come through as the course wrote them.
TEST(TestFile, ReadsEveryKindOfCheck) {
  TestFile file;
  std::string error;
  // In the raw string, \n inside a quoted value reaches the parser as a TOML escape, and the
  // parser makes the line break of it.
  ASSERT_TRUE(ParseTestFile(R"(
program = 3
max_steps = 5000
[[test]]
name = "exact"
input = "5\n"
output = "Grüße\n"
registers = { R1 = 0, R7 = "x3000", PC = "#12" }
memory = { x3100 = 7, "x3101" = -1, "#20" = "#5" }
end = "halted"
points = 2
[[test]]
output_contains = "54"
end = "self-loop"
[[test]]
output_regex = "^5+$"
end = "any"
points = 0
)",
                            "t.toml", file, error))
      << error;
  // Written as an integer in the file, but kept as text.
  EXPECT_EQ(file.program, "3");
  EXPECT_EQ(file.maxSteps, 5000u);
  ASSERT_EQ(file.tests.size(), 3u);
  const GradeTest& exact = file.tests[0];
  EXPECT_EQ(exact.name, "exact");
  EXPECT_EQ(exact.input, "5\n");
  EXPECT_EQ(exact.outputCheck, OutputCheck::kExact);
  // The literal is split because a hex escape takes in every hex digit that follows: \xDF and the
  // e after it would be read as one number.
  EXPECT_EQ(exact.output,
            "Gr\xFC\xDF"
            "e\n");  // console bytes: each character the byte of its code
  // In the order of their keys, as TOML tables keep them.
  EXPECT_EQ(exact.registers, (std::vector<std::pair<int, uint16_t>>{{kPcRegister, 12}, {1, 0}, {7, 0x3000}}));
  // The # sorts before the x, so address 20 comes first although it is written last. The -1 is
  // stored as 0xFFFF.
  EXPECT_EQ(exact.memory,
            (std::vector<std::pair<uint16_t, uint16_t>>{{20, 5}, {0x3100, 7}, {0x3101, 0xFFFF}}));
  EXPECT_EQ(exact.end, ExpectedEnd::kHalted);
  EXPECT_EQ(exact.points, 2);
  // The second test gives no name, so it gets one from its position, counted from 1.
  EXPECT_EQ(file.tests[1].name, "test 2");
  EXPECT_EQ(file.tests[1].outputCheck, OutputCheck::kContains);
  EXPECT_EQ(file.tests[1].end, ExpectedEnd::kSelfLoop);
  EXPECT_EQ(file.tests[1].points, 1);
  EXPECT_EQ(file.tests[2].outputCheck, OutputCheck::kRegex);
  EXPECT_EQ(file.tests[2].end, ExpectedEnd::kAny);
  // 2 from the first test, the default 1 from the second and 0 from the third.
  EXPECT_EQ(file.TotalPoints(), 3);
}

TEST(TestFile, DefaultsApplyWhenLeftOut) {
  TestFile file;
  std::string error;
  // Only a name is given, so every value checked below comes from the initializers in the structs.
  ASSERT_TRUE(ParseTestFile("[[test]]\nname = \"runs\"\n", "t.toml", file, error)) << error;
  EXPECT_EQ(file.program, "");
  EXPECT_EQ(file.maxSteps, 10'000'000u);
  EXPECT_EQ(file.tests[0].outputCheck, OutputCheck::kNone);
  EXPECT_EQ(file.tests[0].end, ExpectedEnd::kHaltedOrSelfLoop);
}

// A bad file is refused with the line of what is wrong, before any grading.
struct BadFile {
  const char* text;
  // The complete message, compared for equality and not as a part.
  const char* error;
};

class BadTestFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadTestFile, IsRefusedWithItsLine) {
  TestFile file;
  std::string error;
  EXPECT_FALSE(ParseTestFile(GetParam().text, "t.toml", file, error));
  EXPECT_EQ(error, GetParam().error);
  // A refused text must leave no tests behind, even when some were read before the fault.
  EXPECT_TRUE(file.tests.empty());
}

// Blank lines and earlier keys in the texts move the fault off the first line, which shows that
// the number follows the faulty entry. The value 65536 is the first one past the 16-bit range. The
// text after the line number in the first case is the TOML library's own wording, so it can change
// with that library.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTestFile,
    ::testing::Values(
        BadFile{"[[test]]\nname = \"a\"\noutput = \"x\n",
                "t.toml:3: Error while parsing string: unescaped control characters other than TAB (U+0009) "
                "are explicitly prohibited"},
        BadFile{"program = 3\n", "t.toml:1: no [[test]] in the file"},
        BadFile{"", "t.toml:1: no [[test]] in the file"},
        BadFile{"[[test]]\nouput = \"x\"\n", "t.toml:2: unknown key ouput in a test"},
        BadFile{"maxsteps = 4\n[[test]]\n", "t.toml:1: unknown key maxsteps"},
        BadFile{"max_steps = 0\n[[test]]\n", "t.toml:1: max_steps must be a whole number of at least 1"},
        BadFile{"[[test]]\noutput = \"a\"\noutput_regex = \"b\"\n",
                "t.toml:3: a test has at most one of output, output_contains, output_regex"},
        BadFile{"[[test]]\noutput_regex = \"(\"\n", "t.toml:2: output_regex: Unmatched ( or \\("},
        BadFile{"[[test]]\n\nregisters = { R8 = 1 }\n", "t.toml:3: no register R8 (R0-R7, PC)"},
        BadFile{"[[test]]\nregisters = { R1 = 65536 }\n", "t.toml:2: register R1 does not fit in 16 bits"},
        BadFile{"[[test]]\nregisters = { R1 = \"x1G\" }\n",
                "t.toml:2: register R1 \"x1G\" is no LC-2 number"},
        BadFile{"[[test]]\nmemory = { y3000 = 1 }\n", "t.toml:2: memory address y3000 is no LC-2 number"},
        BadFile{"[[test]]\nmemory = 5\n", "t.toml:2: memory must be a table such as { x3100 = 7 }"},
        BadFile{"[[test]]\nend = \"done\"\n", "t.toml:2: end must be \"halted\", \"self-loop\" or \"any\""},
        BadFile{"[[test]]\npoints = -1\n", "t.toml:2: points must be a whole number from 0 to 1000000"},
        BadFile{"[[test]]\npoints = 1.5\n", "t.toml:2: points must be a whole number from 0 to 1000000"},
        BadFile{"[[test]]\ninput = 5\n", "t.toml:2: input must be a string"},
        BadFile{"[[test]]\noutput = \"\u20AC\"\n",
                "t.toml:2: output holds a character past U+00FF, which no console byte is"},
        BadFile{"test = 1\n", "t.toml:1: test must be an array of tables: [[test]]"}));

class TestFileOnDisk : public FolderTest {};

TEST_F(TestFileOnDisk, NamesThePathInItsErrors) {
  TestFile file;
  std::string error;
  EXPECT_FALSE(LoadTestFile(Path("missing.toml"), file, error));
  EXPECT_EQ(error, Path("missing.toml") + ": cannot be read");
  // A folder exists but is no file to read, and it gets the same message as a missing one.
  EXPECT_FALSE(LoadTestFile(dir_.string(), file, error));
  EXPECT_EQ(error, dir_.string() + ": cannot be read");
  const std::string bad = Write("bad.toml", "[[test]]\n\n\npoints = \"two\"\n");
  EXPECT_FALSE(LoadTestFile(bad, file, error));
  EXPECT_EQ(error, bad + ":4: points must be a whole number from 0 to 1000000");
  const std::string good = Write("good.toml", "[[test]]\noutput = \"hi\"\n");
  EXPECT_TRUE(LoadTestFile(good, file, error)) << error;
  // The same object served the failed loads above, and it holds only the new test.
  EXPECT_EQ(file.tests.size(), 1u);
}

}  // namespace
