/*
 * Checks the GNU wording of messages and the reading of the command line, each from a table of
 * inputs and expected results. Both functions are called directly, so no tool is started and no
 * file needs to exist.
 */
#include "cli_common.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Build tools jump by the GNU form: it must carry the bare text, name the warning, drop progress.
TEST(GnuMessage, Forms) {
  struct Case {
    int line;
    const char* text;
    const char* gnu;
  };
  const Case cases[] = {
      {3, "Line 3: Register 9 does not exist", "prog.asm:3: error: Register 9 does not exist"},
      {12, "Line 12: Expected .END at end of file", "prog.asm:12: error: Expected .END at end of file"},
      {7, "Line 7: Line 7: quoted", "prog.asm:7: error: Line 7: quoted"},
      {0, "Warning: Machine code spills over the memory page boundary",
       "prog.asm: warning: Machine code spills over the memory page boundary"},
      {0, "Assembling prog.asm...", ""},
      {0, "Starting Pass 1...", ""},
      {0, "Pass 2 - 0 error(s)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GnuMessage("prog.asm", c.line, c.text), c.gnu);
  }
}

// Every accepted form must be read as meant and every other refused, never guessed at.
TEST(ParseCliOptions, Forms) {
  struct Case {
    std::vector<const char*> arguments;
    bool accepted;
    bool gnu, help, version;
    const char* file;
  };
  // A refused row's last four values are placeholders that are not compared. "--gnu" alone is
  // refused for want of a FILE, while "--help" and "--version" stand without one.
  const Case cases[] = {
      {{"prog.asm"}, true, false, false, false, "prog.asm"},
      {{"--gnu", "prog.asm"}, true, true, false, false, "prog.asm"},
      {{"prog.asm", "--gnu"}, true, true, false, false, "prog.asm"},
      {{"--help"}, true, false, true, false, ""},
      {{"--version"}, true, false, false, true, ""},
      {{"--", "--gnu"}, true, false, false, false, "--gnu"},
      {{"-"}, true, false, false, false, "-"},
      {{}, false, false, false, false, ""},
      {{"--gnu"}, false, false, false, false, ""},
      {{"--verbose", "prog.asm"}, false, false, false, false, ""},
      {{"a.asm", "b.asm"}, false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    // The parser starts at index 1, so a program name must fill index 0. It is bounded by argc and
    // only reads the strings, so the vector needs no closing null pointer and the const_cast does
    // no harm.
    std::vector<char*> argv = {const_cast<char*>("lc2as")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    CliOptions options;
    std::string error;
    ASSERT_EQ(ParseCliOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.accepted);
    // After a refusal the options may be partly filled, so only the presence of a reason is
    // checked.
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.gnu, c.gnu);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
    EXPECT_EQ(options.file, c.file);
  }
}

}  // namespace
