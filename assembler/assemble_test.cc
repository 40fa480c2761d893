#include "assemble.h"

#include <gtest/gtest.h>

#include <optional>

#include "assemble_in_memory.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::Recorder;
using testing_support::TempDir;
using testing_support::WriteFile;
using Messages = std::vector<std::pair<int, std::string>>;

const char* const kExtensions[] = {".obj", ".bin", ".hex", ".sym", ".lst"};

// The example program of the listing, as a student would type it.
constexpr char kExampleSource[] =
    ".ORIG x3000\n"
    "LEA R0, MSG\n"
    "TRAP x22\n"
    "LOOP ADD R1, R2, #-1\n"
    "BRp LOOP\n"
    "NOP\n"
    "RET\n"
    "MSG .STRINGZ \"Hi\"\n"
    ".END\n";

Messages Progress(const std::string& path, const Messages& tail) {
  Messages messages = {{0, "Assembling " + path + "..."}, {0, "Starting Pass 1..."}};
  messages.insert(messages.end(), tail.begin(), tail.end());
  return messages;
}

struct RunCase {
  const char* name;
  std::string source;
  Messages tail;  // the messages after "Starting Pass 1..."
  int count;
  bool written;
};

// The command's messages must come in their fixed order, each pass only after a clean one, and the
// files only after a clean second pass.
TEST(RunAssembly, Sequence) {
  const RunCase cases[] = {
      {"clean program",
       kExampleSource,
       {{0, "Pass 1 - 0 error(s)"}, {0, "Starting Pass 2..."}, {0, "Pass 2 - 0 error(s)"}},
       0,
       true},
      {"errors in pass 1 stop before pass 2",
       ".ORIG x3000\nADD R8, R1, #16\nHALT\n.END\n",
       {{2, "Line 2: Register 8 does not exist"},
        {2, "Line 2: 16 can not be represented as a signed number in 5 bits"},
        {0, "Pass 1 - 2 error(s)"}},
       2,
       false},
      {"errors in pass 2 stop before the files",
       ".ORIG x3000\nBRz NOWHERE\nLD R1, NOWHERE\nHALT\n.END\n",
       {{0, "Pass 1 - 0 error(s)"},
        {0, "Starting Pass 2..."},
        {2, "Line 2: Instruction references undefined label 'NOWHERE'"},
        {3, "Line 3: Instruction references undefined label 'NOWHERE'"},
        {0, "Pass 2 - 2 error(s)"}},
       2,
       false},
      {"the spill warning stands before the last line and does not stop the files",
       ".ORIG x31FF\nADD R1, R1, #1\nHALT\n.END\n",
       {{0, "Pass 1 - 0 error(s)"},
        {0, "Starting Pass 2..."},
        {0, "Warning: Machine code spills over the memory page boundary"},
        {0, "Pass 2 - 0 error(s)"}},
       0,
       true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "prog.asm";
    WriteFile(path, c.source);
    Recorder target;
    {
      ScopedTranslationTarget scope(target);
      RunAssembly(path, target);
    }
    EXPECT_EQ(target.entries, Progress(path, c.tail));
    EXPECT_EQ(target.m_nErrors, c.count);
    for (const char* extension : kExtensions) {
      EXPECT_EQ(std::filesystem::exists(dir / ("prog" + std::string(extension))), c.written) << extension;
    }
  }
}

// The whole road from source text to the five files must give the example's files byte for byte.
TEST(RunAssembly, ExampleMatchesGoldenFiles) {
  TempDir dir;
  const std::string path = dir / "example.asm";
  WriteFile(path, kExampleSource);
  Recorder target;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(path, target);
  }
  ASSERT_EQ(target.m_nErrors, 0);
  for (const char* extension : kExtensions) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(ReadFile(dir / ("example" + std::string(extension))),
              ReadFile(std::string(TESTDATA_DIR "/example") + extension));
  }
}

// Each way the command can fail leaves its own count, its messages in full, its fatal text and no
// files beside the source; a folder in place of the listing stops the files after both clean passes.
TEST(RunAssembly, Failures) {
  const Messages cleanPasses = {
      {0, "Pass 1 - 0 error(s)"}, {0, "Starting Pass 2..."}, {0, "Pass 2 - 0 error(s)"}};
  const struct {
    const char* name;
    std::optional<std::string> source;  // none: no file at all
    bool listingIsFolder;
    int count;
    Messages tail;
    const char* fatalText;
  } cases[] = {
      {"source missing", std::nullopt, false, -1, {}, ""},
      {"output unwritable", kExampleSource, true, -2, cleanPasses, ""},
      {"token fills the lexer's buffer",
       ".ORIG x3000\n" + std::string(20000, 'A') + "\n.END\n",
       false,
       kLexerFatal,
       {},
       "input buffer overflow, can't enlarge buffer because scanner uses REJECT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "prog.asm";
    if (c.source) WriteFile(path, *c.source);
    if (c.listingIsFolder) std::filesystem::create_directory(dir / "prog.lst");
    Recorder target;
    std::string fatalText = "left from before";
    {
      ScopedTranslationTarget scope(target);
      RunAssembly(path, target, &fatalText);
    }
    EXPECT_EQ(target.entries, Progress(path, c.tail));
    EXPECT_EQ(target.m_nErrors, c.count);
    EXPECT_EQ(fatalText, c.fatalText);
    if (c.listingIsFolder) continue;
    for (const char* extension : kExtensions) {
      EXPECT_FALSE(std::filesystem::exists(dir / ("prog" + std::string(extension)))) << extension;
    }
  }
}

// The debugger loads the object file and shows lines from the same run: the words handed back must
// be the file's, each statement's line its own, and a run that wrote nothing must hand back nothing.
TEST(RunAssembly, HandsBackTheProgramItWrote) {
  TempDir dir;
  const std::string path = dir / "example.asm";
  WriteFile(path, kExampleSource);
  Recorder target;
  AssembledProgram program;
  {
    ScopedTranslationTarget scope(target);
    RunAssembly(path, target, nullptr, nullptr, &program);
  }
  ASSERT_EQ(target.m_nErrors, 0);
  const std::vector<uint8_t> bytes = program.ObjectBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadFile(dir / "example.obj"));
  const std::map<uint16_t, int> lines = {{0x3000, 2}, {0x3001, 3}, {0x3002, 4}, {0x3003, 5},
                                         {0x3004, 6}, {0x3005, 7}, {0x3006, 8}};
  EXPECT_EQ(program.lineByAddress, lines);
  EXPECT_EQ(program.symbols.at("MSG").address, 0x3006);

  WriteFile(path, ".ORIG x3000\nADD R8, R1, #1\n.END\n");
  Recorder failing;
  {
    ScopedTranslationTarget scope(failing);
    RunAssembly(path, failing, nullptr, nullptr, &program);
  }
  EXPECT_EQ(failing.m_nErrors, 1);
  EXPECT_EQ(program.lineByAddress, lines) << "a failed run leaves the last program alone";
}

}  // namespace
