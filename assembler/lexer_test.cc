/*
 * Runs the lexer over small source files and compares what it hands out with lists of plain text.
 * A test writes its bytes to a temporary folder, opens them as a CTextFile and calls Restart
 * before the first NextToken. Drain then collects one Describe line for each token until code 0
 * arrives, so kind, value, spelling and line number are all checked in one comparison. The later
 * tests cover the ways a scan can stop early: a token too long for the buffer, a failed read and
 * refused memory. There the tokens before the stop, the recorded text and the lasting end of input
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexer.h"
#include "test_support.h"
#include "text_file.h"
// Last: the token codes are macros named like the statement kinds.
#include "asm_tokens.h"

namespace {

// The names are indexed by code - NUMBER, so they must stand in the same order as the token codes,
// without gaps, from NUMBER to BADWORD. Any other code is a lone character, shown by its number: a
// comma gives "CHAR 44".
std::string CodeName(int code) {
  static const char* const kNames[] = {
      "NUMBER", "STRING", "REGISTER", "ADD",  "AND",   "BR",   "NOP",  "JSR",   "JMP",   "JSRR",
      "JMPR",   "LD",     "LDI",      "LDR",  "LEA",   "NOT",  "RET",  "RTI",   "ST",    "STI",
      "STR",    "TRAP",   "GETC",     "OUT",  "PUTS",  "IN",   "PUTSP", "HALT", "ORIG",  "END",
      "FILL",   "BLKW",   "STRINGZ",  "LABEL", "BADWORD"};
  if (code >= NUMBER && code <= BADWORD) return kNames[code - NUMBER];
  return "CHAR " + std::to_string(code);
}

// "NAME value 'token text' @line": the value is the number, or the text in angle brackets.
std::string Describe(int code, const AsmTokenValue& value, const CAsmLexer& lexer) {
  // Everything but the code and the number is read back from the lexer, which knows only its last
  // token, so this must run before the next NextToken call.
  std::string described = CodeName(code);
  if (code == NUMBER || code == REGISTER || code == BR) described += " " + std::to_string(value.number);
  if (code == STRING || code == LABEL) described += " <" + std::string(lexer.ValueText()) + ">";
  return described + " '" + lexer.TokenText() + "' @" + std::to_string(lexer.LineNumber());
}

// Gives every test its own folder for source files and the helpers that turn a source into a list
// of token descriptions.
class LexerTest : public ::testing::Test {
 protected:
  // The default name is shared, so a test that needs two files at once must name them itself.
  std::string WriteFile(const std::string& bytes, const std::string& name = "source.asm") {
    testing_support::WriteFile(m_folder / name, bytes);
    return m_folder / name;
  }

  // Every token of `source`, then "END @line" for the line at end of input.
  std::vector<std::string> Tokens(const std::string& source) {
    CTextFile file;
    // The checks here are EXPECT and not ASSERT because ASSERT can only be used in a function that
    // returns void.
    EXPECT_TRUE(file.Open(WriteFile(source)));
    // The lexer keeps a pointer to the file and reads from it during NextToken, so the file has to
    // live until Drain is done.
    CAsmLexer lexer;
    EXPECT_TRUE(lexer.Restart(file));
    return Drain(lexer);
  }

  // Reads a lexer that has already been restarted, up to its end, and checks on the way out that
  // the end is permanent.
  static std::vector<std::string> Drain(CAsmLexer& lexer) {
    std::vector<std::string> tokens;
    AsmTokenValue value;
    while (int code = lexer.NextToken(value)) {
      tokens.push_back(Describe(code, value, lexer));
    }
    tokens.push_back("END @" + std::to_string(lexer.LineNumber()));
    EXPECT_EQ(lexer.TokenText(), "");
    EXPECT_EQ(lexer.NextToken(value), 0);
    return tokens;
  }

  testing_support::TempDir m_folder;
};

// The source is a std::string so that it can hold NUL bytes; such a case must pass its length, or
// the text would be cut at the first NUL.
struct LexCase {
  const char* name;
  std::string source;
  std::vector<std::string> tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LexCase.
// It makes a failure show the case's name instead of the whole struct.
void PrintTo(const LexCase& c, std::ostream* out) { *out << c.name; }

// Longest match, table priority, values and lines, each as the grammar receives them.
const LexCase kLexCases[] = {
    {"case does not matter, text keeps it",
     "add r1, R2, #-5\nADD R1,R2,#-5 Loop",
     {"ADD 'add' @1", "REGISTER 1 'r1' @1", "CHAR 44 ',' @1", "REGISTER 2 'R2' @1", "CHAR 44 ',' @1",
      "NUMBER -5 '#-5' @1", "ADD 'ADD' @2", "REGISTER 1 'R1' @2", "CHAR 44 ',' @2", "REGISTER 2 'R2' @2",
      "CHAR 44 ',' @2", "NUMBER -5 '#-5' @2", "LABEL <Loop> 'Loop' @2", "END @2"}},
    {"hexadecimal values and the bit-15 rule",
     "x3000 X3000 xFFFF x10000 0x1F $1F x7FFF x8000 x-10 x-FFFF x+8 x18000",
     {"NUMBER 12288 'x3000' @1", "NUMBER 12288 'X3000' @1", "NUMBER -1 'xFFFF' @1",
      "NUMBER 65536 'x10000' @1", "NUMBER 31 '0x1F' @1", "NUMBER 31 '$1F' @1", "NUMBER 32767 'x7FFF' @1",
      "NUMBER -32768 'x8000' @1", "NUMBER -16 'x-10' @1", "NUMBER 1 'x-FFFF' @1", "NUMBER 8 'x+8' @1",
      "NUMBER 32768 'x18000' @1", "END @1"}},
    {"decimal and binary values",
     "#12 12 +12 -12 #x10 b0101 %-101 B1111111111111111 b2",
     {"NUMBER 12 '#12' @1", "NUMBER 12 '12' @1", "NUMBER 12 '+12' @1", "NUMBER -12 '-12' @1",
      "BADWORD '#x10' @1", "NUMBER 5 'b0101' @1", "NUMBER -5 '%-101' @1",
      "NUMBER -1 'B1111111111111111' @1", "LABEL <b2> 'b2' @1", "END @1"}},
    {"digits beyond 32 bits saturate",
     "x100000000 x-100000000 4294967296 -99999999999 b111111111111111111111111111111111 R4294967303 "
     "2147483647",
     {"NUMBER 2147483647 'x100000000' @1", "NUMBER -2147483648 'x-100000000' @1",
      "NUMBER 2147483647 '4294967296' @1", "NUMBER -2147483648 '-99999999999' @1",
      "NUMBER 2147483647 'b111111111111111111111111111111111' @1",
      "REGISTER 2147483647 'R4294967303' @1", "NUMBER 2147483647 '2147483647' @1", "END @1"}},
    {"registers", "R7 R8 R15 R012 R1x R",
     {"REGISTER 7 'R7' @1", "REGISTER 8 'R8' @1", "REGISTER 15 'R15' @1", "REGISTER 12 'R012' @1",
      "LABEL <R1x> 'R1x' @1", "LABEL <R> 'R' @1", "END @1"}},
    {"labels and colons", "LOOP: LOOP:X LOOP : _a1",
     {"LABEL <LOOP> 'LOOP:' @1", "BADWORD 'LOOP:X' @1", "LABEL <LOOP> 'LOOP' @1", "CHAR 58 ':' @1",
      "LABEL <_a1> '_a1' @1", "END @1"}},
    {"branch keywords",
     "brnzp BRnzp BR BRn BRlt BRz BReq BRp BRgt BRnz BRle BRnp BRne BRzp BRge BRpzn nop BRNOP",
     {"BR 7 'brnzp' @1", "BR 7 'BRnzp' @1", "BR 7 'BR' @1", "BR 4 'BRn' @1", "BR 4 'BRlt' @1",
      "BR 2 'BRz' @1", "BR 2 'BReq' @1", "BR 1 'BRp' @1", "BR 1 'BRgt' @1", "BR 6 'BRnz' @1",
      "BR 6 'BRle' @1", "BR 5 'BRnp' @1", "BR 5 'BRne' @1", "BR 3 'BRzp' @1", "BR 3 'BRge' @1",
      "LABEL <BRpzn> 'BRpzn' @1", "NOP 'nop' @1", "NOP 'BRNOP' @1", "END @1"}},
    {"other keywords",
     "ADD AND JSR JMP JSRR JMPR LD LDI LDR LEA NOT RET RTI ST STI STR TRAP GETC OUT PUTC PUTS IN "
     "PUTSP HALT .ORIG .END .FILL .BLKW .STRINGZ",
     {"ADD 'ADD' @1", "AND 'AND' @1", "JSR 'JSR' @1", "JMP 'JMP' @1", "JSRR 'JSRR' @1", "JMPR 'JMPR' @1",
      "LD 'LD' @1", "LDI 'LDI' @1", "LDR 'LDR' @1", "LEA 'LEA' @1", "NOT 'NOT' @1", "RET 'RET' @1",
      "RTI 'RTI' @1", "ST 'ST' @1", "STI 'STI' @1", "STR 'STR' @1", "TRAP 'TRAP' @1", "GETC 'GETC' @1",
      "OUT 'OUT' @1", "OUT 'PUTC' @1", "PUTS 'PUTS' @1", "IN 'IN' @1", "PUTSP 'PUTSP' @1",
      "HALT 'HALT' @1", "ORIG '.ORIG' @1", "END '.END' @1", "FILL '.FILL' @1", "BLKW '.BLKW' @1",
      "STRINGZ '.STRINGZ' @1", "END @1"}},
    {"longer text is what its full length makes it",
     "ADDX BRPZ ADD: R1: .ENDX 12AB x b xyz 0x # $ % : ?",
     {"LABEL <ADDX> 'ADDX' @1", "LABEL <BRPZ> 'BRPZ' @1", "LABEL <ADD> 'ADD:' @1",
      "LABEL <R1> 'R1:' @1", "BADWORD '.ENDX' @1", "BADWORD '12AB' @1", "LABEL <x> 'x' @1",
      "LABEL <b> 'b' @1", "LABEL <xyz> 'xyz' @1", "BADWORD '0x' @1", "CHAR 35 '#' @1", "CHAR 36 '$' @1",
      "CHAR 37 '%' @1", "CHAR 58 ':' @1", "CHAR 63 '?' @1", "END @1"}},
    {"strings",
     "\"a;b//c\" \"\" \"ab\\\"cd\" \"abc\"def \"x\" \"ab\\\"\n\"open end\n\" x",
     {"STRING <a;b//c> '\"a;b//c\"' @1", "STRING <> '\"\"' @1", "STRING <ab\\\"cd> '\"ab\\\"cd\"' @1",
      "BADWORD '\"abc\"def' @1", "STRING <x> '\"x\"' @1", "STRING <ab\\> '\"ab\\\"' @1",
      "BADWORD '\"open' @2", "LABEL <end> 'end' @2", "CHAR 34 '\"' @3", "LABEL <x> 'x' @3", "END @3"}},
    {"comment markers end the token before them",
     "HALT;note\nHALT/x\nHALT//x\n; a whole line , R1\n  // another\nRET",
     {"HALT 'HALT' @1", "BADWORD 'HALT/x' @2", "HALT 'HALT' @3", "RET 'RET' @6", "END @6"}},
    {"only blank, tab and newline separate",
     "A\rB A\vB\fC \r \v \f \t,A/B",
     {"BADWORD 'A\rB' @1", "BADWORD 'A\vB\fC' @1", "CHAR 44 ',' @1", "BADWORD 'A/B' @1", "END @1"}},
    {"bytes from 128 up", "\xE9 caf\xE9 \xFF",
     {"CHAR 233 '\xE9' @1", "BADWORD 'caf\xE9' @1", "CHAR 255 '\xFF' @1", "END @1"}},
    {"a NUL byte is an ordinary character", std::string("A\0B R1 \0 HALT", 13),
     {std::string("BADWORD 'A\0B' @1", 16), "REGISTER 1 'R1' @1", "END @1"}},
    {"Ctrl-Z ends the input", "HALT\n\x1A RET\n", {"HALT 'HALT' @1", "END @2"}},
    {"lines of an ORIG, a blank line and HALT", ".ORIG x3000\n\nHALT\n",
     {"ORIG '.ORIG' @1", "NUMBER 12288 'x3000' @1", "HALT 'HALT' @3", "END @4"}},
    {"a file without a final newline", "HALT\nRET", {"HALT 'HALT' @1", "RET 'RET' @2", "END @2"}},
    {"a comment has no length limit", std::string(";") + std::string(100000, 'c') + "\nHALT\n",
     {"HALT 'HALT' @2", "END @3"}},
    {"CR LF reads as LF; a lone CR does not end a line", "HALT\r\n\r\nRET\rX\r\n",
     {"HALT 'HALT' @1", "BADWORD 'RET\rX' @3", "END @4"}},
};

class LexerCaseTest : public LexerTest, public ::testing::WithParamInterface<LexCase> {};

// The hexadecimal cases follow from taking 65536 off any value with bit 15 set, before the sign
// applies. So x8000 is 32768 - 65536 = -32768, x-FFFF is -(65535 - 65536) = 1, and x18000 is 98304
// - 65536 = 32768. x10000 has bit 15 clear and stays 65536, which leaves it outside the 16-bit
// range for the grammar to see.
TEST_P(LexerCaseTest, Tokens) { EXPECT_EQ(Tokens(GetParam().source), GetParam().tokens); }

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "labels and colons" runs as labels_and_colons. Two case names must still differ
// after that change.
INSTANTIATE_TEST_SUITE_P(Sources, LexerCaseTest, ::testing::ValuesIn(kLexCases), [](const auto& info) {
  std::string name;
  // The cast matters because isalnum is undefined for a negative char.
  for (char c : std::string(info.param.name)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// The grammar refuses a label or string longer than 255 characters, so it needs the whole text.
TEST_F(LexerTest, LongLabelKeepsItsLength) {
  CTextFile file;
  ASSERT_TRUE(file.Open(WriteFile(std::string(300, 'q') + ":\n\"" + std::string(256, 's') + "\" RET")));
  CAsmLexer lexer;
  ASSERT_TRUE(lexer.Restart(file));
  AsmTokenValue value;
  ASSERT_EQ(lexer.NextToken(value), LABEL);
  EXPECT_EQ(lexer.ValueText(), std::string(300, 'q'));
  // The token counts the colon, 300 + 1 characters, while its value does not.
  EXPECT_EQ(lexer.TokenText().size(), 301u);
  ASSERT_EQ(lexer.NextToken(value), STRING);
  EXPECT_EQ(lexer.ValueText(), std::string(256, 's'));
  ASSERT_EQ(lexer.NextToken(value), RET);
  // NextToken clears the value text before it scans, so a keyword does not show the string read
  // before it.
  EXPECT_EQ(lexer.ValueText(), "");
}

// A parse that ended inside a comment must not leave the next one in comment mode.
TEST_F(LexerTest, RestartReturnsToLineOneInNormalMode) {
  CTextFile first;
  // The comment has no newline after it, so the input ends while the scanner is still inside the
  // comment.
  ASSERT_TRUE(first.Open(WriteFile("HALT\n; open comment", "first.asm")));
  CAsmLexer lexer;
  ASSERT_TRUE(lexer.Restart(first));
  EXPECT_EQ(Drain(lexer), (std::vector<std::string>{"HALT 'HALT' @1", "END @2"}));
  // Restart releases the old scanner too; the explicit call checks that a lexer already released
  // can be started again.
  lexer.Release();
  CTextFile second;
  ASSERT_TRUE(second.Open(WriteFile("RET\n", "second.asm")));
  ASSERT_TRUE(lexer.Restart(second));
  EXPECT_EQ(Drain(lexer), (std::vector<std::string>{"RET 'RET' @1", "END @2"}));
}

// Here tokens holds bare names from CodeName, since only the point where the input stops matters.
// An empty fatalText marks a case that must scan to its normal end.
struct FatalCase {
  const char* name;
  std::string source;
  std::vector<std::string> tokens;
  std::string fatalText;
};

void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.name; }

// Compared word for word with FatalText, so a change of the message on either side fails these
// cases.
const char kOverflow[] = "input buffer overflow, can't enlarge buffer because scanner uses REJECT";

// The fixed buffer decides a token of up to 16,382 characters; one more is the overflow condition,
// which must end the input instead of the program.
const FatalCase kFatalCases[] = {
    {"label that just fits", std::string(16382, 'A') + "\nHALT", {"LABEL", "HALT"}, ""},
    {"label one character too long", std::string(16383, 'A') + "\nHALT", {}, kOverflow},
    {"overflow after earlier tokens", "HALT\n" + std::string(20000, 'B') + " RET", {"HALT"}, kOverflow},
    {"unclosed string to the end of a long line", "RET \"" + std::string(20000, 's') + "\nHALT", {"RET"},
     kOverflow},
    {"bad word of many lines' worth", "RET " + std::string(40000, '@') + "\n", {"RET"}, kOverflow},
};

// A suite takes parameters of one type only, so the fatal cases need a class of their own beside
// LexerCaseTest.
class LexerFatalTest : public LexerTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(LexerFatalTest, EndsTheInputWithTheText) {
  const FatalCase& c = GetParam();
  CTextFile file;
  ASSERT_TRUE(file.Open(WriteFile(c.source)));
  CAsmLexer lexer;
  ASSERT_TRUE(lexer.Restart(file));
  std::vector<std::string> tokens;
  AsmTokenValue value;
  while (int code = lexer.NextToken(value)) tokens.push_back(CodeName(code));
  // Tokens completed before the overflow are still handed on, but the overlong one is not: Fatal
  // jumps back into NextToken, which returns 0 in its place. "HALT\n" followed by 20,000 letters
  // therefore yields HALT alone.
  EXPECT_EQ(tokens, c.tokens);
  EXPECT_EQ(lexer.FatalText(), c.fatalText);
  EXPECT_EQ(lexer.Failed(), !c.fatalText.empty());
  // Once the input has ended, NextToken returns before it enters the scanner, whose state cannot
  // be relied on after the jump.
  EXPECT_EQ(lexer.NextToken(value), 0);
  EXPECT_EQ(lexer.TokenText(), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, LexerFatalTest, ::testing::ValuesIn(kFatalCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// A file that opens but cannot be read (a folder) is the failed-input condition, not an empty file.
TEST_F(LexerTest, ReadErrorIsFatal) {
  CTextFile folder;
  ASSERT_TRUE(folder.Open(m_folder.path().string()));
  CAsmLexer lexer;
  // Starting on a folder still succeeds; the failure shows only when the first token asks for
  // bytes.
  ASSERT_TRUE(lexer.Restart(folder));
  AsmTokenValue value;
  // ReadInput records the error and returns 0 bytes, which looks like a plain end of file to the
  // scanner. Only FatalText tells the two apart.
  EXPECT_EQ(lexer.NextToken(value), 0);
  EXPECT_EQ(lexer.FatalText(), "input in flex scanner failed");
}

// A global, because the lexer's Allocator is a plain function pointer and cannot carry a counter
// of its own.
int g_allocationsLeft = 0;

// Grants exactly as many requests as the counter held. Refused requests push it below zero, where
// it keeps refusing until it is set again.
void* FailingAllocate(size_t size) { return g_allocationsLeft-- > 0 ? std::malloc(size) : nullptr; }

// Running out of memory at any of the lexer's allocations is reported, and nothing taken leaks.
TEST_F(LexerTest, OutOfMemoryIsFatal) {
  std::string path = WriteFile("HALT\n");
  int allocations = 0;
  // Each round allows one allocation more than the last, so every allocation in turn is the first
  // to fail. The loop ends with the first round that gets through, which leaves the number of
  // allocations needed in the counter.
  for (;; ++allocations) {
    SCOPED_TRACE(allocations);
    CTextFile file;
    ASSERT_TRUE(file.Open(path));
    g_allocationsLeft = allocations;
    // A new lexer each round means its destructor has to clean up whatever a half-finished start
    // obtained, and no scanner is carried over into the next round.
    CAsmLexer lexer(FailingAllocate);
    if (lexer.Restart(file)) {
      AsmTokenValue value;
      // The allowance is used up by now in the round that succeeds, so reading the tokens must not
      // need any further memory.
      EXPECT_EQ(lexer.NextToken(value), HALT);
      EXPECT_EQ(lexer.NextToken(value), 0);
      EXPECT_FALSE(lexer.Failed());
      break;
    }
    EXPECT_EQ(lexer.FatalText(), "out of dynamic memory in yy_create_buffer()");
    AsmTokenValue value;
    // A caller that ignores the false from Restart still meets an ended input.
    EXPECT_EQ(lexer.NextToken(value), 0);
  }
  // The scanner, its buffer stack, the buffer and its characters.
  EXPECT_EQ(allocations, 4);
}

}  // namespace
