/*
 * Turns seeded LC-2 sources into object files and expects the digit texts written beside them to
 * convert back to the same bytes. One test calls the assembler and converter in process, one runs
 * both command-line tools through the shell, and the last inspects the generated sources without
 * translating them. Assembly and conversion write the same prog.obj, so its bytes are read into
 * memory before the first conversion replaces them. Seeds count up from 1, so the seed in a
 * failure's trace is enough to rebuild the program.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "assemble.h"
#include "convert.h"
#include "program_generator.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::Recorder;
using testing_support::ShellQuoted;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr uint32_t kPrograms = 300;
// Each seed costs three shell commands here, one assembly and two conversions, so 8 seeds already
// start 24 tool runs.
constexpr uint32_t kProgramsThroughTools = 8;

// Comparing the result with 0 rules out more than source errors: m_nErrors also carries negative
// codes, such as -1 for an unreadable input and -2 for an unwritable output.
int Assemble(const std::string& path) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  RunAssembly(path, target);
  return target.m_nErrors;
}

int Convert(const std::string& path, int base) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  RunConversion(path, base, target);
  return target.m_nErrors;
}

// std::system gives a wait status, not an exit code, so it is decoded first; an abnormal end
// becomes -1, which can't equal the expected 0.
int RunTool(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The digit texts the assembler writes must convert back to exactly its object file, for every
// statement kind and spelling.
TEST(RoundTrip, ConvertedDigitTextEqualsObjectFile) {
  TempDir dir;
  const std::string base = dir / "prog";
  for (uint32_t seed = 1; seed <= kPrograms; ++seed) {
    SCOPED_TRACE("program of seed " + std::to_string(seed));
    const GeneratedProgram program = GenerateCleanProgram(seed);
    WriteFile(base + ".asm", program.source);
    ASSERT_EQ(Assemble(base + ".asm"), 0) << program.source;
    const std::string object = ReadFile(base + ".obj");
    // Two bytes for each word plus two for the origin: a program of 3 words gives 8 bytes.
    ASSERT_EQ(object.size(), 2u * (program.words + 1)) << program.source;
    // The zero count matters beside the comparison below it: a conversion that wrote nothing would
    // leave the assembler's prog.obj in place, and the bytes would still match.
    EXPECT_EQ(Convert(base + ".bin", 2), 0);
    EXPECT_EQ(ReadFile(base + ".obj"), object);
    EXPECT_EQ(Convert(base + ".hex", 16), 0);
    EXPECT_EQ(ReadFile(base + ".obj"), object);
  }
}

// The same through the installed programs, as a grader's script would run them.
TEST(RoundTrip, ThroughTheTools) {
  TempDir dir;
  const std::string base = dir / "prog";
  for (uint32_t seed = 1; seed <= kProgramsThroughTools; ++seed) {
    SCOPED_TRACE("program of seed " + std::to_string(seed));
    WriteFile(base + ".asm", GenerateCleanProgram(seed).source);
    ASSERT_EQ(RunTool(ShellQuoted(LC2AS_PATH) + " " + ShellQuoted(base + ".asm")), 0);
    const std::string object = ReadFile(base + ".obj");
    EXPECT_EQ(RunTool(ShellQuoted(LC2CONV_PATH) + " -2 " + ShellQuoted(base + ".bin")), 0);
    EXPECT_EQ(ReadFile(base + ".obj"), object);
    EXPECT_EQ(RunTool(ShellQuoted(LC2CONV_PATH) + " -16 " + ShellQuoted(base + ".hex")), 0);
    EXPECT_EQ(ReadFile(base + ".obj"), object);
  }
}

// Guards the generator itself: a statement kind or spelling it stopped producing would go unseen.
TEST(RoundTrip, ProgramsCoverEveryStatementKind) {
  std::string all;
  bool spilled = false;
  for (uint32_t seed = 1; seed <= kPrograms; ++seed) {
    const GeneratedProgram program = GenerateCleanProgram(seed);
    all += program.source;
    spilled = spilled || program.spills;
  }
  std::set<std::string> words;
  std::string word;
  // The added space ends the last word, which would otherwise never reach the set.
  for (const char c : all + " ") {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      // Upper case lets one table entry match any mix of cases. The cast to unsigned char is
      // needed because toupper is undefined for negative values other than EOF.
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  const auto starting = [&words](const std::string& prefix) {
    // With position 0, rfind can match only at the start of the word.
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return w.rfind(prefix, 0) == 0; });
  };
  // Whole words are compared, so BRNZP in a source doesn't count as BRN.
  for (const char* keyword :
       {"ADD",   "AND",  "BR",    "BRN",  "BRZ",   "BRP",   "BRNZ",  "BRNP",     "BRZP",
        "BRNZP", "BRLT", "BREQ",  "BRGT", "BRLE",  "BRNE",  "BRGE",  "NOP",      "BRNOP",
        "JSR",   "JMP",  "JSRR",  "JMPR", "LD",    "LDI",   "LDR",   "LEA",      "NOT",
        "RET",   "RTI",  "ST",    "STI",  "STR",   "TRAP",  "GETC",  "OUT",      "PUTC",
        "PUTS",  "IN",   "PUTSP", "HALT", ".ORIG", ".FILL", ".BLKW", ".STRINGZ", ".END"}) {
    EXPECT_TRUE(words.count(keyword)) << keyword;
  }
  for (const char* prefix : {"#-", "#+", "X-", "0X", "$", "%", "B-", "R7"})
    EXPECT_TRUE(starting(prefix)) << prefix;
  // These are sought in the raw text, since splitting removes line ends and can leave the other
  // marks inside longer words.
  for (const char* text : {"\\0", "\\\"", "\r\n", "//", ":"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  EXPECT_TRUE(spilled);
}

}  // namespace
