#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// How the end of a test's run is judged.
enum class ExpectedEnd {
  kHaltedOrSelfLoop,  // the default: the program finished by itself
  kHalted,
  kSelfLoop,
  kAny,  // whatever ended the run, the step limit and exhausted input included
};

/// The name a test file gives `end` ("halted", "self-loop", "any"); "halted or self-loop" for the
/// default, which has none.
const char* ExpectedEndName(ExpectedEnd end);

/// What a test asks of the console output, after the OS's halt text is stripped from its end.
enum class OutputCheck { kNone, kExact, kContains, kRegex };

/// One [[test]] of a test file. Texts are console bytes: each character of the file's text is the
/// byte of the same code (0-255), so a Latin-1 program's output compares as it is printed.
struct GradeTest {
  std::string name;
  std::string input;  // the scripted keyboard
  OutputCheck outputCheck = OutputCheck::kNone;
  std::string output;  // the exact text, the text to contain, or the POSIX extended regex
  std::vector<std::pair<int, uint16_t>> registers;  // 0-7 for R0-R7, 8 for PC
  std::vector<std::pair<uint16_t, uint16_t>> memory;
  ExpectedEnd end = ExpectedEnd::kHaltedOrSelfLoop;
  int points = 1;
};

/// Register index of PC in GradeTest::registers.
constexpr int kPcRegister = 8;

/// A whole test file: the checks every submission of one program is graded against.
struct TestFile {
  std::string program;  // empty: any program number
  uint64_t maxSteps = 10'000'000;
  std::vector<GradeTest> tests;

  int TotalPoints() const;
};

/// Reads the TOML test file at `path`. False with `error` set to "PATH:LINE: reason" (or "PATH:
/// reason" where no line applies) for a file that cannot be read, is no valid TOML, or asks for
/// something a test cannot check.
bool LoadTestFile(const std::string& path, TestFile& file, std::string& error);

/// The same for TOML text; `name` stands for the path in messages.
bool ParseTestFile(const std::string& text, const std::string& name, TestFile& file, std::string& error);
