#include <gtest/gtest.h>

#include <string>

#include "cli_run.h"
#include "testing_support.h"

namespace {

using cli_run::RunScript;
using testing_support::WriteFile;

// Guards a hostile source driving the grader's terminal: a control byte of the source (escape
// sequences, BEL, a NUL) reaches the console spelt \xNN, the tab as it is.
TEST(ConsoleReport, ControlBytesAreSpeltOut) {
  const struct {
    const char* name;
    std::string file;
    std::string contents;
    const char* command;
    std::string out;
  } cases[] = {
      {"escape sequence and BEL", "prog.asm", ".ORIG x3000\n\x1b[2J\x07\x7f\tHALT\n.END\n", "lc2as prog.asm",
       "Assembling prog.asm...\nStarting Pass 1...\n"
       "Line 2: Invalid label '\\x1B[2J\\x07\\x7F'\nPass 1 - 1 error(s)\n"},
      {"GNU form", "prog.asm", ".ORIG x3000\nHALT\x1b]0;\n.END\n", "lc2as --gnu prog.asm",
       "prog.asm:2: error: Invalid label 'HALT\\x1B]0'\n"
       "prog.asm:3: error: Unrecognized opcode or syntax error at or before '.END'\n"},
      {"NUL of a digit text", "words.hex", std::string("3000\n\0\n", 7), "lc2conv -16 words.hex",
       "Converting words.hex from base 16...\nLine 2: Unexpected character '\\x00'\n"
       "Convert complete - 1 error(s)\n"},
      {"a file name with a line break", "a\nb.hex", "3000\n", "lc2conv -16 'a\nb.hex'",
       "Converting a\\x0Ab.hex from base 16...\nConvert complete - 0 error(s)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir folder;
    WriteFile(folder / c.file, c.contents);
    EXPECT_EQ(RunScript(folder.path(), c.command).out, c.out);
  }
}

// Guards a lexer's fatal stop that names neither file nor line: it names both, in the GNU form too.
TEST(ConsoleReport, LexerStopNamesFileAndLine) {
  const std::string source = ".ORIG x3000\nHALT\n" + std::string(20000, 'A') + "\n.END\n";
  const char kText[] = "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n";
  for (const auto& [arguments, where] :
       {std::pair{"prog.asm", "prog.asm: Line 3: "}, std::pair{"--gnu prog.asm", "prog.asm:3: fatal: "}}) {
    SCOPED_TRACE(arguments);
    testing_support::TempDir folder;
    WriteFile(folder / "prog.asm", source);
    const cli_run::ToolRun run = RunScript(folder.path(), std::string("lc2as ") + arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, where + std::string(kText));
  }
}

}  // namespace
