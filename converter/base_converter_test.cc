/*
 * Runs CBaseConverter on real files in a temporary folder and compares its result, its messages
 * and the bytes of the object file. The rules for lines are tables of ConvertCase rows, which
 * Check passes one at a time to Run; Run converts in.txt to out.obj and collects an Outcome. Tests
 * of the default base, a missing output and failures drive a converter directly, since Run opens
 * both files and expects that to succeed. A Recorder, put in place by ScopedTranslationTarget,
 * catches the messages in each test that looks at them.
 */
#include "base_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "message_sink.h"
#include "testing_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Recorder;
using namespace std::string_literals;
using Messages = std::vector<std::pair<int, std::string>>;

// One row of a table: the text to convert and all it must lead to. `result` counts the reported
// errors, so in these tables it equals the size of `messages`.
struct ConvertCase {
  const char* name;
  std::string input;
  int result;
  Messages messages;
  std::string output;
};

class BaseConverterTest : public ::testing::Test {
 protected:
  // Replaces a file of the same name, so each row of a table starts from its own input alone.
  std::string Write(const std::string& name, const std::string& bytes) {
    const auto path = (dir_ / name).string();
    testing_support::WriteFile(path, bytes);
    return path;
  }

  static std::string Read(const std::string& path) {
    return testing_support::ReadFile(path);
  }

  struct Outcome {
    int result;
    Messages messages;
    std::string output;
  };

  // Converts `input` in `base` with both files open, as the Convert command does.
  Outcome Run(const std::string& input, int base) {
    // Declared outside the block below because its entries and error count are read after the
    // conversion is over.
    Recorder target;
    Outcome outcome;
    {
      ScopedTranslationTarget scope(target);
      CBaseConverter converter;
      EXPECT_TRUE(converter.OpenInput(Write("in.txt", input)));
      EXPECT_TRUE(converter.OpenOutput((dir_ / "out.obj").string()));
      // Base 2 is left to the converter's default, so the base-two tables also depend on that
      // default.
      if (base != 2) converter.SetBase(base);
      outcome.result = converter.Convert();
      // Must come before out.obj is read: after an over-long line Convert returns without
      // flushing, and the words before that line reach the file only here.
      EXPECT_TRUE(converter.Close());
    }
    outcome.messages = target.entries;
    outcome.output = Read((dir_ / "out.obj").string());
    // Each counted error must also have been reported. This holds only for runs without a read or
    // write error, whose results are negative codes and not counts.
    EXPECT_EQ(target.m_nErrors, outcome.result);
    return outcome;
  }

  void Check(int base, const std::vector<ConvertCase>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const auto outcome = Run(c.input, base);
      EXPECT_EQ(outcome.result, c.result);
      EXPECT_EQ(outcome.messages, c.messages);
      EXPECT_EQ(outcome.output, c.output);
    }
  }

  // Must stay ahead of `dir_`, which is bound to a path inside it; members are initialized in the
  // order they are declared.
  testing_support::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

// Guards the base-2 reading: digits, blanks, comments, line numbers and the order of the checks.
TEST_F(BaseConverterTest, BaseTwoLines) {
  // Expected output is the word's high byte, then its low byte: 0011 0000 0000 0000 is 0x3000, so
  // 30 00. The `s` suffix keeps zero bytes, where a plain literal would end at the first one. A
  // bad character ends its line's check, so "0x2y" gives one message and no digit count.
  const std::vector<ConvertCase> cases = {
      {"empty input", "", 0, {}, ""},
      {"grouped digits and comment", "0011 0000 0000 0000 ; origin\n", 0, {}, "\x30\x00"s},
      {"every space kind", "\t0011\v0000\f0000\r0000 \n", 0, {}, "\x30\x00"s},
      {"crlf line ends", "0011000000000000\r\n1111111111111111\r\n", 0, {}, "\x30\x00\xFF\xFF"s},
      {"last line without line feed", "0000000000000001\n1000000000000000", 0, {}, "\x00\x01\x80\x00"s},
      {"blank and comment lines use up numbers",
       "; header\n   \n\n0101\n",
       1,
       {{4, "Line 4: Expected 16 bits, found 4"}},
       ""},
      {"anything after the semicolon", "0000000000000010 ;x 2 \x80\x1b;;\n", 0, {}, "\x00\x02"s},
      {"fifteen zeros and a two", "0000000000000002\n", 1, {{1, "Line 1: Unexpected character '2'"}}, ""},
      {"fifteen digits", "000000000000000\n", 1, {{1, "Line 1: Expected 16 bits, found 15"}}, ""},
      {"seventeen digits", "00000000000000000\n", 1, {{1, "Line 1: Expected 16 bits, found 17"}}, ""},
      {"hex digit in base two", "000000000000000a\n", 1, {{1, "Line 1: Unexpected character 'a'"}}, ""},
      {"prefix is not allowed", "b0000000000000000\n", 1, {{1, "Line 1: Unexpected character 'b'"}}, ""},
      {"only the first bad character", "0x2y\n", 1, {{1, "Line 1: Unexpected character 'x'"}}, ""},
      {"bad character after a full word",
       "0000000000000001 x\n",
       1,
       {{1, "Line 1: Unexpected character 'x'"}},
       ""},
      {"high byte", "0000000000000001\x80\n", 1, {{1, "Line 1: Unexpected character '\x80'"}}, ""},
      {"nul byte is a character",
       "00000000\0"
       "00000001\n"s,
       1,
       {{1, "Line 1: Unexpected character '\0'"s}},
       ""},
      {"ctrl-z ends the input",
       "0000000000000001\n\x1A"
       "0000000000000010\n",
       0,
       {},
       "\x00\x01"s},
      {"two bad lines keep the others",
       "0000000000000001\n2\n0000000000000010\n0\n0000000000000011\n",
       2,
       {{2, "Line 2: Unexpected character '2'"}, {4, "Line 4: Expected 16 bits, found 1"}},
       "\x00\x01\x00\x02\x00\x03"s},
  };
  Check(2, cases);
}

// Guards the base-16 reading: case, spacing, prefixes and suffixes, digit counts.
TEST_F(BaseConverterTest, BaseSixteenLines) {
  // Here 'b' is a digit, so "b0a3" is a full word, while 'x' and 'h' are not and fail as
  // characters. Sixteen binary digits are all valid hex digits, so that row fails on the count
  // instead.
  const std::vector<ConvertCase> cases = {
      {"empty input", "", 0, {}, ""},
      {"plain word", "3000\n", 0, {}, "\x30\x00"s},
      {"spaced digits", "3 0 0 0\n", 0, {}, "\x30\x00"s},
      {"lower case", "b0a3\n", 0, {}, "\xB0\xA3"s},
      {"mixed case", "fFeE ; top\n", 0, {}, "\xFF\xEE"s},
      {"x prefix", "x3000\n", 1, {{1, "Line 1: Unexpected character 'x'"}}, ""},
      {"zero-x prefix", "0x30\n", 1, {{1, "Line 1: Unexpected character 'x'"}}, ""},
      {"h suffix", "3000h\n", 1, {{1, "Line 1: Unexpected character 'h'"}}, ""},
      {"letter past F keeps its case", "300g\n", 1, {{1, "Line 1: Unexpected character 'g'"}}, ""},
      {"five digits", "12345\n", 1, {{1, "Line 1: Expected 4 hex digits, found 5"}}, ""},
      {"three digits", "300\n", 1, {{1, "Line 1: Expected 4 hex digits, found 3"}}, ""},
      {"binary word is too long",
       "0011000000000000\n",
       1,
       {{1, "Line 1: Expected 4 hex digits, found 16"}},
       ""},
      {"comment and blank lines", ";\n\n  ; x3000\nABCD\n", 0, {}, "\xAB\xCD"s},
      {"two bad lines keep the others",
       "0001\nx\n0002\n1\n0003",
       2,
       {{2, "Line 2: Unexpected character 'x'"}, {4, "Line 4: Expected 4 hex digits, found 1"}},
       "\x00\x01\x00\x02\x00\x03"s},
  };
  Check(16, cases);
}

// Guards the 1023-character limit: 1022 and its line feed fit, one more stops the conversion.
TEST_F(BaseConverterTest, LineLengthLimit) {
  const std::string word = "0011000000000000";
  // 16 digits and 1006 spaces: 1022 characters, which with a line feed make the 1023 bytes that
  // fit in the buffer beside its terminator.
  const std::string fits = word + std::string(1022 - word.size(), ' ');
  const std::string tooLong = fits + " ";
  const std::string tooLongMessage = "Line exceeds maximum length of 1023 characters";
  // CR LF is read as one line feed, so it takes no extra room. An over-long line ends the run: the
  // valid word after it is never written, and 5000 zeros give one message, not one for each
  // bufferful.
  const std::vector<ConvertCase> cases = {
      {"1022 and line feed", fits + "\n" + word + "\n", 0, {}, "\x30\x00\x30\x00"s},
      {"1022 and crlf", fits + "\r\n" + word + "\n", 0, {}, "\x30\x00\x30\x00"s},
      {"1022 at the end without line feed", word + "\n" + fits, 0, {}, "\x30\x00\x30\x00"s},
      {"1023 and line feed stops at its line",
       word + "\n2\n" + tooLong + "\n" + word + "\n",
       2,
       {{2, "Line 2: Unexpected character '2'"}, {3, "Line 3: " + tooLongMessage}},
       "\x30\x00"s},
      {"1023 at the end without line feed",
       word + "\n" + tooLong,
       1,
       {{2, "Line 2: " + tooLongMessage}},
       "\x30\x00"s},
      {"far too long is reported once",
       std::string(5000, '0') + "\n" + word + "\n",
       1,
       {{1, "Line 1: " + tooLongMessage}},
       ""},
  };
  Check(2, cases);
}

// With no call to SetBase, '3' must be refused; in base 16 the same line would be a valid word and
// give no error.
TEST_F(BaseConverterTest, StartsInBaseTwo) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  CBaseConverter converter;
  ASSERT_TRUE(converter.OpenInput(Write("in.hex", "3000\n")));
  EXPECT_EQ(converter.Convert(), 1);
  EXPECT_EQ(target.entries, (Messages{{1, "Line 1: Unexpected character '3'"}}));
}

// Without an output file every line is still checked and reported.
TEST_F(BaseConverterTest, ChecksWithoutOutput) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  CBaseConverter converter;
  ASSERT_TRUE(converter.OpenInput(Write("in.hex", "3000\nx\n12\n")));
  converter.SetBase(16);
  EXPECT_EQ(converter.Convert(), 2);
  EXPECT_EQ(target.entries, (Messages{{2, "Line 2: Unexpected character 'x'"},
                                      {3, "Line 3: Expected 4 hex digits, found 2"}}));
  EXPECT_TRUE(converter.Close());
}

// A read error must not pass for the end of the input.
TEST_F(BaseConverterTest, ReadErrorGivesMinusOne) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  CBaseConverter converter;
  ASSERT_TRUE(converter.OpenInput(dir_.string()));  // reading a directory fails on Linux
  ASSERT_TRUE(converter.OpenOutput((dir_ / "out.obj").string()));
  EXPECT_EQ(converter.Convert(), CBaseConverter::kReadError);
  // The result alone tells of a read error; Convert returns before it counts a line or reports
  // anything.
  EXPECT_TRUE(target.entries.empty());
}

// A folder cannot be opened as a file for writing, and fopen creates no missing parent folders, so
// both outputs fail. A failed open leaves the converter without an output, which is why Close
// still returns true.
TEST_F(BaseConverterTest, OpenFailures) {
  CBaseConverter converter;
  EXPECT_FALSE(converter.OpenInput((dir_ / "missing.bin").string()));
  fs::create_directory(dir_ / "taken.obj");
  EXPECT_FALSE(converter.OpenOutput((dir_ / "taken.obj").string()));
  EXPECT_FALSE(converter.OpenOutput((dir_ / "no" / "such" / "dir.obj").string()));
  EXPECT_TRUE(converter.Close());
}

// A full disk must end the conversion with the output error, not a short file and 0 errors.
TEST_F(BaseConverterTest, FailedWriteGivesMinusTwo) {
  std::string many;
  // 5000 words make 10000 bytes, enough to overrun a stream buffer of 4096 or 8192 bytes, so a
  // write fails inside the loop. The two words of the other case, 4 bytes, stay buffered until the
  // final flush.
  for (int i = 0; i < 5000; ++i) many += "ABCD\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {{"lost in the last flush", "3000\n1234\n"}, {"lost while writing", many}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder target;
    ScopedTranslationTarget scope(target);
    CBaseConverter converter;
    ASSERT_TRUE(converter.OpenInput(Write("in.hex", c.input)));
    // On Linux this device opens normally and fails each write as a full disk would, so the error
    // can only come from Convert.
    ASSERT_TRUE(converter.OpenOutput("/dev/full"));
    converter.SetBase(16);
    EXPECT_EQ(converter.Convert(), CBaseConverter::kWriteError);
    converter.Close();
  }
}

}  // namespace
