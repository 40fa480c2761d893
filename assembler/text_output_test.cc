/*
 * Runs the Append helpers and snprintf on the same values and requires identical text, with edge
 * cases for sign, width and length.
 */
#include "text_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

// The hand-made formatting of the text outputs must give what printf gives for every value.
TEST(TextOutput, MatchesPrintf) {
  // INT_MIN has no positive counterpart in int, so it tests the unsigned negation.
  for (int value : {0, 1, -1, 7, 42, -16, 999, 1000, 65535, 123456, INT_MAX, INT_MIN}) {
    // Width 4 covers both padding and values too long for it, such as 123456.
    for (int width : {0, 4}) {
      SCOPED_TRACE(testing::Message() << value << " in " << width);
      char expected[32];
      std::snprintf(expected, sizeof expected, "%*d", width, value);
      std::string line;
      AppendDecimal(line, value, width);
      EXPECT_EQ(line, expected);
    }
  }
  for (unsigned value : {0x0u, 0x9u, 0xAu, 0x3000u, 0xFFFFu, 0xE006u}) {
    SCOPED_TRACE(value);
    char expected[16];
    // %02X sets only a minimum width, so the value is masked to two digits.
    std::snprintf(expected, sizeof expected, "%04X|%02X", value, value & 0xFF);
    std::string line;
    AppendHex(line, value, 4);
    line += '|';
    AppendHex(line, value & 0xFF, 2);
    EXPECT_EQ(line, expected);
  }
  // Lengths 0, 4, 18 and 15 cover full padding, partial padding, overlong text left uncut and an
  // exact fit.
  for (const char* text : {"", "LOOP", "A_LABEL_OF_FIFTEEN", "ABCDEFGHIJKLMNO"}) {
    SCOPED_TRACE(text);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%-15s|", text);
    std::string line;
    AppendPadded(line, text, 15);
    line += '|';
    EXPECT_EQ(line, expected);
  }
}

}  // namespace
