#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ShellQuoted;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kExtensions[] = {".obj", ".bin", ".hex", ".sym", ".lst"};

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs lc2as in `dir` (so messages name FILE as given) with the arguments, already quoted.
ToolRun RunLc2as(const TempDir& dir, const std::string& arguments) {
  const std::string command = "cd " + ShellQuoted(dir.path()) + " && " + ShellQuoted(LC2AS_PATH) + " " +
                              arguments + " >lc2as.out 2>lc2as.err";
  const int result = std::system(command.c_str());
  return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, ReadFile(dir / "lc2as.out"),
          ReadFile(dir / "lc2as.err")};
}

constexpr char kClean[] =
    "Assembling prog.asm...\nStarting Pass 1...\nPass 1 - 0 error(s)\n"
    "Starting Pass 2...\nPass 2 - 0 error(s)\n";

struct ContractCase {
  const char* name;
  std::string source;  // null-free text of prog.asm; empty: no file at all
  const char* arguments;
  int status;
  std::string out;
  std::string err;
  bool written;
};

// Scripts and graders rely on the exit status, on stdout listing the pane's messages, on the
// diagnostics alone on stderr, and on the GNU form for editors.
TEST(Lc2as, Contract) {
  const std::string errors = ".ORIG x3000\nADD R8, R1, R1\nBR NOWHERE\nHALT\n.END\n";
  const std::string undefined = ".ORIG x3000\nBRz NOWHERE\nHALT\n.END\n";
  const std::string spill = ".ORIG x31FF\nADD R1, R1, #1\nHALT\n.END\n";
  const ContractCase cases[] = {
      {"clean program", ".ORIG x3000\nHALT\n.END\n", "prog.asm", 0, kClean, "", true},
      {"clean program, GNU form", ".ORIG x3000\nHALT\n.END\n", "--gnu prog.asm", 0, "", "", true},
      {"errors in pass 1", errors, "prog.asm", 1,
       "Assembling prog.asm...\nStarting Pass 1...\nLine 2: Register 8 does not exist\n"
       "Pass 1 - 1 error(s)\n",
       "", false},
      {"errors in pass 1, GNU form", errors, "--gnu prog.asm", 1,
       "prog.asm:2: error: Register 8 does not exist\n", "", false},
      {"errors in pass 2, GNU form", undefined, "--gnu prog.asm", 1,
       "prog.asm:2: error: Instruction references undefined label 'NOWHERE'\n", "", false},
      {"the warning alone", spill, "prog.asm", 0,
       "Assembling prog.asm...\nStarting Pass 1...\nPass 1 - 0 error(s)\nStarting Pass 2...\n"
       "Warning: Machine code spills over the memory page boundary\nPass 2 - 0 error(s)\n",
       "", true},
      {"the warning alone, GNU form", spill, "--gnu prog.asm", 0,
       "prog.asm: warning: Machine code spills over the memory page boundary\n", "", true},
      {"byte-order mark before a clean program", "\xEF\xBB\xBF.ORIG x3000\nHALT\n.END\n", "prog.asm", 0,
       kClean, "", true},
      {"byte-order mark, lines counted as before", "\xEF\xBB\xBF" + errors, "--gnu prog.asm", 1,
       "prog.asm:2: error: Register 8 does not exist\n", "", false},
      {"unreadable file", "", "prog.asm", 3, "Assembling prog.asm...\nStarting Pass 1...\n",
       "Unexpected error reading input file\n", false},
      {"lexer fatal condition", ".ORIG x3000\n" + std::string(20000, 'A') + "\n.END\n", "--gnu prog.asm", 2,
       "", "prog.asm:2: fatal: input buffer overflow, can't enlarge buffer because scanner uses REJECT\n",
       false},
  };
  for (const ContractCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.source.empty()) WriteFile(dir / "prog.asm", c.source);
    const ToolRun run = RunLc2as(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    for (const char* extension : kExtensions) {
      EXPECT_EQ(std::filesystem::exists(dir / ("prog" + std::string(extension))), c.written) << extension;
    }
  }
}

// A wrong command line is refused with status 64, before any file is touched: the reason, then the
// usage that --help prints, all on stderr.
TEST(Lc2as, WrongCommandLine) {
  const struct {
    const char* arguments;
    const char* reason;
  } cases[] = {
      {"", "lc2as: no FILE given\n"},
      {"--gnu", "lc2as: no FILE given\n"},
      {"--frobnicate prog.asm", "lc2as: unknown option '--frobnicate'\n"},
      {"prog.asm prog.asm", "lc2as: only one FILE may be given\n"},
  };
  TempDir dir;
  const std::string usage = RunLc2as(dir, "--help").out;
  ASSERT_EQ(usage.rfind("Usage: lc2as [--gnu] FILE\n", 0), 0u) << usage;
  WriteFile(dir / "prog.asm", ".ORIG x3000\nHALT\n.END\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunLc2as(dir, c.arguments);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.reason + usage);
    for (const char* extension : kExtensions) {
      EXPECT_FALSE(std::filesystem::exists(dir / ("prog" + std::string(extension)))) << extension;
    }
  }
}

// An output that cannot be written must give status 4 and its text, after every pass line.
TEST(Lc2as, UnwritableOutput) {
  TempDir dir;
  WriteFile(dir / "prog.asm", ".ORIG x3000\nHALT\n.END\n");
  std::filesystem::create_directory(dir / "prog.obj");
  const ToolRun run = RunLc2as(dir, "prog.asm");
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.out, kClean);
  EXPECT_EQ(run.err, "Unexpected error writing output file\nlc2as: prog.obj: Is a directory\n");
}

// The five files go beside FILE, named by cutting the extension only from the file's own name.
TEST(Lc2as, OutputNames) {
  struct Case {
    const char* source;
    const char* base;
  };
  const Case cases[] = {{"prog.asm", "prog"},
                        {"prog", "prog"},
                        {"my.dir/prog", "my.dir/prog"},
                        {"my.dir/prog.v2.asm", "my.dir/prog.v2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TempDir dir;
    std::filesystem::create_directory(dir / "my.dir");
    WriteFile(dir / c.source, ".ORIG x3000\nHALT\n.END\n");
    EXPECT_EQ(RunLc2as(dir, ShellQuoted(c.source)).status, 0);
    EXPECT_EQ(ReadFile(dir / (c.base + std::string(".hex"))), "3000\r\nF025\r\n");
  }
}

// The .bin and .hex files must stay the converter's input format: converting either gives back
// the object file that lc2as wrote.
TEST(Lc2as, ConverterRebuildsTheObjectFile) {
  TempDir dir;
  WriteFile(dir / "prog.asm",
            ".ORIG x3000\nLEA R0, MSG\nPUTS\nLOOP ADD R1, R1, #-1\nBRp LOOP\nHALT\n"
            "MSG .STRINGZ \"Hi\\n\\0\xff" "\"\n.BLKW 3 xFFFF\n.FILL LOOP\n.END\n");
  ASSERT_EQ(RunLc2as(dir, "prog.asm").status, 0);
  const std::string object = ReadFile(dir / "prog.obj");
  for (const auto& [extension, base] : {std::pair{".bin", "-2"}, std::pair{".hex", "-16"}}) {
    SCOPED_TRACE(extension);
    const std::string copy = std::string("copy") + extension;
    std::filesystem::copy_file(dir / ("prog" + std::string(extension)), dir / copy);
    const std::string command = "cd " + ShellQuoted(dir.path()) + " && " + ShellQuoted(LC2CONV_PATH) + " " +
                                base + " " + copy + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "copy.obj"), object);
  }
}

// Messages that never reached stdout must not pass for a success or a complete list of errors; a
// failure the run reports on its own keeps its status.
TEST(Lc2as, LostStandardOutputFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* tool;
    const char* arguments;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {LC2AS_PATH, "prog.asm", 4, "lc2as: standard output could not be written\n"},
      {LC2AS_PATH, "errors.asm", 4, "lc2as: standard output could not be written\n"},
      {LC2AS_PATH, "--help", 4, "lc2as: standard output could not be written\n"},
      {LC2AS_PATH, "missing.asm", 3, "Unexpected error reading input file\n"},
      {LC2CONV_PATH, "-16 prog.hex", 4, "lc2conv: standard output could not be written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir dir;
    WriteFile(dir / "prog.asm", ".ORIG x3000\nHALT\n.END\n");
    WriteFile(dir / "errors.asm", ".ORIG x3000\nADD R8, R1, R1\n.END\n");
    WriteFile(dir / "prog.hex", "3000\n");
    const std::string command = "cd " + ShellQuoted(dir.path()) + " && " + ShellQuoted(c.tool) + " " +
                                c.arguments + " >/dev/full 2>tool.err";
    const int result = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(result) ? WEXITSTATUS(result) : -1, c.status);
    EXPECT_EQ(ReadFile(dir / "tool.err"), c.err);
  }
}

// --help and --version answer on stdout and succeed without touching a file.
TEST(Lc2as, HelpAndVersion) {
  TempDir dir;
  const ToolRun version = RunLc2as(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "lc2as " QUARVEL_VERSION "\n");
  const ToolRun help = RunLc2as(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: lc2as [--gnu] FILE"), std::string::npos);
}

}  // namespace
