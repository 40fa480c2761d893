/*
 * Runs the built lc2conv through the shell and checks its exit status, its two output streams and
 * the object files it leaves. Lc2conv assembles the command, sends both streams to files in the
 * test's folder and reads them back into a ToolRun. One test walks a table of conversions that
 * succeed or fail; the other covers help, version and refused command lines.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "testing_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ShellQuoted;

struct ToolRun {
  // The tool's exit status, or -1 when the shell itself did not exit normally.
  int status;
  std::string out;
  std::string err;
};

class Lc2convTest : public testing_support::FolderTest {
 protected:
  // Runs lc2conv with `args` (already quoted for the shell) in a subshell that runs `shellPrefix`
  // first, and collects what it printed.
  ToolRun Lc2conv(const std::string& args, const std::string& shellPrefix = "") const {
    // The redirections apply to the whole group, so what the prefix prints is collected too. They
    // empty both files first, so a run never reads the output of the one before.
    const std::string command = "(" + shellPrefix + " " + ShellQuoted(LC2CONV_PATH) + " " + args + ") >" +
                                ShellQuoted(Path("stdout")) + " 2>" + ShellQuoted(Path("stderr"));
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("stdout"), Read("stderr")};
  }
};

// Guards the contract scripts rely on: exit status, stdout as the pane lists it, the stderr texts.
TEST_F(Lc2convTest, ExitStatusAndMessages) {
  const auto clean = Write("clean.hex", "3000\r\nABCD\r\n");
  const auto faulty = Write("faulty.bin", "0011000000000000\nx\n0101\n");
  const auto marked = Write("marked.hex",
                            "\xEF\xBB\xBF"
                            "3000\r\nx\r\nABCD\r\n");
  Write("blocked.bin", "0000000000000001\n");
  // A folder in the object file's place blocks the output; folder.bin as input gets as far as the
  // "Converting" line and fails on reading.
  fs::create_directory(dir_ / "blocked.obj");
  fs::create_directory(dir_ / "folder.bin");
  // Its object file of 2,000 bytes passes the file-size limit of the "disk full" case.
  std::string words;
  // `ulimit -f 1` allows one block, 512 or 1,024 bytes depending on the shell; 1,000 words of two
  // bytes pass either.
  for (int i = 0; i < 1000; ++i) words += "3000\n";
  Write("full.hex", words);
  const auto quoted = [this](const std::string& name) { return ShellQuoted(Path(name)); };
  // "output wins over input" pins the order of the checks: blocked.none does not exist, yet the
  // run ends with 4 for the output, not 3 for the input.
  const struct {
    const char* name;
    std::string args;
    int status;
    std::string out;
    std::string err;
    const char* shellPrefix = "";
  } cases[] = {
      {"clean", "-16 " + quoted("clean.hex"), 0,
       "Converting " + clean + " from base 16...\nConvert complete - 0 error(s)\n", ""},
      {"errors", "-2 " + quoted("faulty.bin"), 1,
       "Converting " + faulty +
           " from base 2...\nLine 2: Unexpected character 'x'\n"
           "Line 3: Expected 16 bits, found 4\nConvert complete - 2 error(s)\n",
       ""},
      {"gnu errors", "--gnu -2 " + quoted("faulty.bin"), 1,
       faulty + ":2: error: Unexpected character 'x'\n" + faulty + ":3: error: Expected 16 bits, found 4\n",
       ""},
      {"gnu clean", "-16 --gnu " + quoted("clean.hex"), 0, "", ""},
      {"byte-order mark: left out, lines counted as before", "--gnu -16 " + quoted("marked.hex"), 1,
       marked + ":2: error: Unexpected character 'x'\n", ""},
      {"input missing", "-2 " + quoted("missing.bin"), 3, "", "Unable to open file for reading\n"},
      {"read error", "-2 " + quoted("folder.bin"), 3,
       "Converting " + Path("folder.bin") + " from base 2...\n", "Unable to open file for reading\n"},
      {"output blocked", "-2 " + quoted("blocked.bin"), 4, "",
       "Unable to open file for writing\nlc2conv: " + Path("blocked.obj") + ": Is a directory\n"},
      {"output wins over input", "-2 " + quoted("blocked.none"), 4, "",
       "Unable to open file for writing\nlc2conv: " + Path("blocked.obj") + ": Is a directory\n"},
      {"disk full", "-16 " + quoted("full.hex"), 4, "Converting " + Path("full.hex") + " from base 16...\n",
       "Unable to open file for writing\nlc2conv: " + Path("full.obj") + ": File too large\n",
       "ulimit -f 1;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = Lc2conv(c.args, c.shellPrefix);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // Words are stored high byte first. The explicit length keeps the zero byte of x3000, where a
  // plain literal would end.
  EXPECT_EQ(Read("clean.obj"), std::string("\x30\x00\xAB\xCD", 4));
  EXPECT_EQ(Read("faulty.obj"), std::string("\x30\x00", 2));
  EXPECT_EQ(Read("marked.obj"), std::string("\x30\x00\xAB\xCD", 4));
}

// --help and --version answer on stdout; a wrong command line is refused before any file is touched.
TEST_F(Lc2convTest, HelpVersionAndUsage) {
  auto run = Lc2conv("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: lc2conv", 0), 0u) << run.out;
  const std::string usage = run.out;
  run = Lc2conv("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "lc2conv " QUARVEL_VERSION "\n");
  Write("x.bin", "0000000000000001\n");
  const std::string file = ShellQuoted(Path("x.bin"));
  // In order: nothing at all, no file, no base, an unsupported base, two bases, two files, an
  // unknown option.
  const std::vector<std::string> wrong = {
      "", "-2", file, "-8 " + file, "-2 -16 " + file, "-2 " + file + " " + file, "--bogus -2 " + file};
  for (const auto& args : wrong) {
    SCOPED_TRACE(args);
    run = Lc2conv(args);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    // One line of reason, then the usage that --help prints.
    EXPECT_EQ(run.err.rfind("lc2conv: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), usage);
  }
  // x.bin is a valid base 2 text, so a refused run that converted it all the same would show here.
  EXPECT_FALSE(fs::exists(dir_ / "x.obj"));
  // An option may follow the file. Status 1 rather than 64 shows the command line was accepted and
  // the sixteen digits were then faulted as base 16.
  run = Lc2conv(file + " -16");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
