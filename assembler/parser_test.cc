/*
 * Runs ParseSourceFile on small sources and compares everything it leaves behind, flattened to
 * strings, with expected text. The fixture writes the source to a temporary folder, records the
 * messages, parses into a fresh assembler and describes its statements and symbols. A table covers
 * syntax, recovery and range checks; the single tests after it cover failures to read, overlong
 * tokens, line ends and NUL bytes. No second pass is run, so operands are seen as the parser
 * stored them: a label operand is still a name beside a numeric 0. Addresses are decimal, with
 * x3000 shown as 12288.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler.h"
#include "message_sink.h"
#include "parser.h"
#include "test_support.h"

namespace {

// Gives the word that starts a described statement. The switch has no default, so a value without
// a case reaches the return after it and shows up as its number in a failed comparison.
std::string KindName(StatementKind kind) {
  switch (kind) {
    // This kind stands for source the parser could not read as a statement. It still takes one
    // address: after "MOV R1, R2" at 12288, the HALT that follows is at 12289.
    case StatementKind::None: return "NONE";
    case StatementKind::ADD: return "ADD";
    case StatementKind::AND: return "AND";
    case StatementKind::BR: return "BR";
    case StatementKind::JMP: return "JMP";
    case StatementKind::JMPR: return "JMPR";
    case StatementKind::LD: return "LD";
    case StatementKind::LDI: return "LDI";
    case StatementKind::LDR: return "LDR";
    case StatementKind::LEA: return "LEA";
    case StatementKind::NOT: return "NOT";
    case StatementKind::RET: return "RET";
    case StatementKind::RTI: return "RTI";
    case StatementKind::ST: return "ST";
    case StatementKind::STI: return "STI";
    case StatementKind::STR: return "STR";
    case StatementKind::TRAP: return "TRAP";
    case StatementKind::ORIG: return "ORIG";
    case StatementKind::FILL: return "FILL";
    case StatementKind::BLKW: return "BLKW";
    case StatementKind::STRINGZ: return "STRINGZ";
  }
  return "kind " + std::to_string(static_cast<int>(kind));
}

// "KIND op1 op2 op3 flag text @line #address"; text is '-' for a statement made without one.
std::string Describe(const CAsmStatement& s) {
  // textWords, not an empty text, decides here, because a statement can be made with an empty
  // text: ".FILL x10000" is described with '' and HALT with -.
  std::string text = s.textWords == 0 ? "-" : "'" + s.text + "'";
  return KindName(s.kind) + " " + std::to_string(s.op1) + " " + std::to_string(s.op2) + " " +
         std::to_string(s.op3) + " " + std::to_string(s.flag) + " " + text + " @" +
         std::to_string(s.line) + " #" + std::to_string(s.address);
}

// Holds plain copies, so that a test can examine them after the assembler and the recorder of the
// parse are gone, and can compare two parses with each other.
struct ParseResult {
  bool ok = false;
  // Stays empty unless the lexer met a fatal condition, which tells that failure from a file that
  // could not be opened.
  std::string fatalText;
  // Full texts with their "Line N: " prefix, in the order in which they were reported.
  std::vector<std::string> messages;
  std::vector<std::string> statements;
  // The order is that in which the symbol table is iterated, so a case with several labels must
  // list them that way.
  std::vector<std::string> symbols;  // "NAME=address@line"
};

class ParserTest : public ::testing::Test {
 protected:
  // The file name is the same each time, so a second call within a test reuses the file of the
  // first. That does no harm, because the earlier result holds copies.
  ParseResult Parse(const std::string& source) {
    testing_support::WriteFile(m_folder / "source.asm", source);
    return ParsePath(m_folder / "source.asm");
  }

  // Takes a bare path so that tests can also pass one that is missing or is not a regular file.
  ParseResult ParsePath(const std::string& path) {
    testing_support::Recorder target;
    // Must be set up before the parse, or its messages would not reach the recorder. Being
    // declared after the recorder, it is destroyed before it.
    ScopedTranslationTarget current(target);
    // A new assembler for each parse keeps labels of an earlier source from counting as
    // duplicates.
    CAssembler assembler;
    ParseResult result;
    result.ok = ParseSourceFile(path, assembler, &result.fatalText);
    for (const auto& [line, text] : target.entries) {
      // Every parse message counts as an error, so it needs its line, and the text must name it.
      EXPECT_NE(line, 0) << text;
      EXPECT_EQ(text.rfind("Line " + std::to_string(line) + ": ", 0), 0u) << text;
      result.messages.push_back(text);
    }
    for (const auto& statement : assembler.statements) result.statements.push_back(Describe(statement));
    for (const auto& [name, info] : assembler.symbols) {
      result.symbols.push_back(name + "=" + std::to_string(info.address) + "@" + std::to_string(info.line));
    }
    return result;
  }

  testing_support::TempDir m_folder;
};

// One source and the complete outcome expected of it. The three lists are compared whole, so an
// empty list demands that there be nothing.
struct ParseCase {
  // Also becomes part of the test's name, where punctuation and blanks turn into underscores; two
  // names that differ only in those would clash.
  const char* name;
  std::string source;
  std::vector<std::string> messages;
  std::vector<std::string> statements;
  std::vector<std::string> symbols;
};

// GoogleTest finds this overload through the namespace of ParseCase and uses it to show a
// parameter by name instead of as a dump of its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// One character over the limit for labels and strings. Such a word is reported and dropped, but
// its statement is still made, with an empty text where the word was an operand. These constants
// must stay above the table, which copies them while it is initialized.
const std::string kLong256(256, 'L');
// The longest length still accepted, used both as a label and as a string in the same case.
const std::string kLong255(255, 'L');
// As much of an overlong word as its message quotes, before the three dots.
const std::string kQuoted32(32, 'L');

// Recovery, current-line and operand rules: the messages a user sees and what the assembler holds.
const ParseCase kParseCases[] = {
    {"correct program",
     ".ORIG x3000\nLOOP ADD R1, R1, #-1\nBRp LOOP\nHALT\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "ADD 1 1 -1 1 - @2 #12288", "BR 0 0 0 1 'LOOP' @3 #12289",
      "TRAP 37 0 0 0 - @4 #12290"},
     {"LOOP=12288@2"}},
    {"empty file", "", {"Line 1: Expected .ORIG, but found '' instead"}, {}, {}},
    {"statement before any ORIG",
     "ADD R1,R1,R1\n",
     {"Line 1: Expected .ORIG, but found 'ADD' instead", "Line 2: Expected .END at end of file"},
     {"ADD 1 1 1 0 - @1 #-1"},
     {}},
    {"label before ORIG",
     "START .ORIG x3000\nHALT\n.END\n",
     {"Line 1: Expected .ORIG, but found 'START' instead",
      "Line 1: Unrecognized opcode or syntax error at or before '.ORIG'"},
     {"NONE 0 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #0"},
     {"START=-1@1"}},
    {"comments and blank lines before a lower-case ORIG split over lines",
     "; header\n\n// more\n  .orig\n  x3000 ; start\nhalt\n.end\n",
     {},
     {"ORIG 12288 0 0 0 - @5 #-1", "TRAP 37 0 0 0 - @6 #12288"},
     {}},
    {"missing END", ".ORIG x3000\nHALT\n", {"Line 3: Expected .END at end of file"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"}, {}},
    {"missing END without a final newline", ".ORIG x3000\nHALT", {"Line 2: Expected .END at end of file"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"}, {}},
    {"nothing after END is read",
     ".ORIG x3000\nHALT\n.END\n" + std::string(20000, 'A') + "\n@@@ ,,, R99",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"},
     {}},
    {"label alone before END",
     ".ORIG x3000\nHALT\nLOOP\n.END\n",
     {"Line 4: Unrecognized opcode or syntax error at or before '.END'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288", "NONE 0 0 0 0 - @4 #12289"},
     {"LOOP=12289@4"}},
    {"unknown mnemonic",
     ".ORIG x3000\nMOV R1, R2\nHALT\n.END\n",
     {"Line 2: Unrecognized opcode or syntax error at or before 'R1'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "NONE 0 0 0 0 - @2 #12288", "TRAP 37 0 0 0 - @3 #12289"},
     {"MOV=12288@2"}},
    {"second ORIG",
     ".ORIG x3000\n.ORIG x4000\nHALT\n.END\n",
     {"Line 3: Unrecognized opcode or syntax error at or before 'HALT'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "NONE 0 0 0 0 - @3 #12288", "TRAP 37 0 0 0 - @3 #12289"},
     {}},
    {"RET with an operand",
     ".ORIG x3000\nRET R7\nHALT\n.END\n",
     {"Line 3: Unrecognized opcode or syntax error at or before 'HALT'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "RET 0 0 0 0 - @2 #12288", "NONE 0 0 0 0 - @3 #12289",
      "TRAP 37 0 0 0 - @3 #12290"},
     {}},
    {"ADD short of an operand, completed later",
     ".ORIG x3000\nADD R1, R2\nHALT\nR3\n.END\n",
     {"Line 3: Expected register operand, but found 'HALT' instead"},
     {"ORIG 12288 0 0 0 - @1 #-1", "ADD 1 0 3 0 - @4 #12288"},
     {}},
    {"a label outlives the labels and strings discarded before its statement ends",
     ".ORIG x3000\nFIRST ADD R1, R2\nA B \"s\" C\n, R3\nSECOND LD R1, SECOND\n.END\n",
     {"Line 3: Expected register operand, but found 'A' instead"},
     {"ORIG 12288 0 0 0 - @1 #-1", "ADD 1 0 3 0 - @4 #12288", "LD 1 0 0 0 'SECOND' @5 #12289"},
     {"FIRST=12288@4", "SECOND=12289@5"}},
    {"ADD short of an operand at end of file",
     ".ORIG x3000\nADD R1, R2\n",
     {"Line 3: Expected register operand, but found '' instead"},
     {"ORIG 12288 0 0 0 - @1 #-1"},
     {}},
    {"operand checks come in order and keep the values",
     ".ORIG x3000\nADD R8, R1, #16\n.END\n",
     {"Line 2: Register 8 does not exist", "Line 2: 16 can not be represented as a signed number in 5 bits"},
     {"ORIG 12288 0 0 0 - @1 #-1", "ADD 8 1 16 1 - @2 #12288"},
     {}},
    {"operand check before the duplicate label",
     ".ORIG x3000\nLOOP HALT\nLOOP ADD R9, R1, R1\n.END\n",
     {"Line 3: Register 9 does not exist", "Line 3: Duplicate label 'LOOP' found with label on line 2"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288", "ADD 9 1 1 0 - @3 #12289"},
     {"LOOP=12288@2"}},
    {"BLKW with one number takes the next token's line",
     ".ORIG x3000\n.BLKW 5\n\nHALT\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "BLKW 5 0 0 0 - @4 #12288", "TRAP 37 0 0 0 - @4 #12293"},
     {}},
    {"BLKW value on the next line",
     ".ORIG x3000\n.BLKW 5\n7\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "BLKW 5 7 0 0 - @3 #12288"},
     {}},
    {"FILL values", ".ORIG x3000\n.FILL x10000\n.FILL x18000\n.FILL xFFFF\n.FILL DATA\n.END\n",
     {"Line 2: 65536 can not be represented as an unsigned number in 16 bits"},
     {"ORIG 12288 0 0 0 - @1 #-1", "FILL 65536 0 0 0 '' @2 #12288", "FILL 32768 0 0 0 '' @3 #12289",
      "FILL -1 0 0 0 '' @4 #12290", "FILL 0 0 0 0 'DATA' @5 #12291"},
     {}},
    {"bad word as a label operand",
     ".ORIG x3000\nLD R1, 123abc\n.END\n",
     {"Line 2: Invalid label '123abc'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "LD 1 0 0 0 '' @2 #12288"},
     {}},
    {"bad word where a label stands",
     ".ORIG x3000\n12AB HALT\n.END\n",
     {"Line 2: Invalid label '12AB'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"},
     {}},
    {"a NUL byte alone ends the input",
     std::string(".ORIG x3000\nHALT\n\0\n.END\n", 24),
     {"Line 3: Expected .END at end of file"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"},
     {}},
    {"a byte from 128 up does not end the input",
     ".ORIG x3000\n\xE9\nHALT\n.END\n",
     {"Line 3: Unrecognized opcode or syntax error at or before 'HALT'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "NONE 0 0 0 0 - @3 #12288", "TRAP 37 0 0 0 - @3 #12289"},
     {}},
    {"label, blank, colon",
     ".ORIG x3000\nLOOP : HALT\n.END\n",
     {"Line 2: Unrecognized opcode or syntax error at or before ':'"},
     {"ORIG 12288 0 0 0 - @1 #-1", "NONE 0 0 0 0 - @2 #12288", "TRAP 37 0 0 0 - @2 #12289"},
     {"LOOP=12288@2"}},
    {"immediate without #, commas optional, statement over two lines",
     ".ORIG x3000\nADD R1, R1, 5\nAND R1 R2 R3\nADD R1,\nR2, R3\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "ADD 1 1 5 1 - @2 #12288", "AND 1 2 3 0 - @3 #12289",
      "ADD 1 2 3 0 - @5 #12290"},
     {}},
    {"BR alone on its line takes the next label as its operand",
     ".ORIG x3000\nBR\nLOOP ADD R1, R1, R1\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "BR 0 0 0 7 'LOOP' @3 #12288", "ADD 1 1 1 0 - @3 #12289"},
     {}},
    {"STRINGZ without its string",
     ".ORIG x3000\n.STRINGZ\nHALT\n.END\n",
     {"Line 3: Expected string constant, but found 'HALT' instead"},
     {"ORIG 12288 0 0 0 - @1 #-1", "STRINGZ 0 0 0 0 '' @3 #12288", "TRAP 37 0 0 0 - @3 #12289"},
     {}},
    {"label on a line of its own takes the statement's line",
     ".ORIG x3000\nDATA\n\n  .STRINGZ \"a\\\"b\\n\"\nNEXT .BLKW 0\nHALT\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "STRINGZ 0 0 0 0 'a\"b\n' @4 #12288", "BLKW 0 0 0 0 - @6 #12293",
      "TRAP 37 0 0 0 - @6 #12293"},
     {"DATA=12288@4", "NEXT=12293@6"}},
    {"every statement form",
     ".ORIG x3000\nNOP\nBRNOP\nBRnz 12\nJSR SUB\nJMP 3\nJSRR R1, 2\nJMPR R2, #63\nLDI R3, PTR\n"
     "LEA R4, 0\nST R5, X\nSTI R6, Y\nLDR R1, R2, 5\nSTR R3, R4, 6\nNOT R5, R6\nRTI\nTRAP x25\n"
     "GETC\nOUT\nPUTC\nPUTS\nIN\nPUTSP\n.BLKW #-1 #-1\n.END\n",
     {},
     {"ORIG 12288 0 0 0 - @1 #-1", "BR 0 0 0 0 '' @2 #12288", "BR 0 0 0 0 '' @3 #12289",
      "BR 12 0 0 6 '' @4 #12290", "JMP 0 0 0 1 'SUB' @5 #12291", "JMP 3 0 0 0 '' @6 #12292",
      "JMPR 1 2 0 1 - @7 #12293", "JMPR 2 63 0 0 - @8 #12294", "LDI 3 0 0 0 'PTR' @9 #12295",
      "LEA 4 0 0 0 '' @10 #12296", "ST 5 0 0 0 'X' @11 #12297", "STI 6 0 0 0 'Y' @12 #12298",
      "LDR 1 2 5 0 - @13 #12299", "STR 3 4 6 0 - @14 #12300", "NOT 5 6 0 0 - @15 #12301",
      "RTI 0 0 0 0 - @16 #12302", "TRAP 37 0 0 0 - @17 #12303", "TRAP 32 0 0 0 - @18 #12304",
      "TRAP 33 0 0 0 - @19 #12305", "TRAP 33 0 0 0 - @20 #12306", "TRAP 34 0 0 0 - @21 #12307",
      "TRAP 35 0 0 0 - @22 #12308", "TRAP 36 0 0 0 - @23 #12309", "BLKW 65535 65535 0 0 - @24 #12310"},
     {}},
    {"range limits (the counter runs on from x0000 past xFFFF)",
     ".ORIG x-1\nADD R7, R0, #-16\nADD R0, R0, #15\nADD R0, R0, #-17\nLDR R0, R0, #64\n"
     "JMPR R0, #-1\nBR 511\nBR 512\nLD R0, -1\nTRAP 255\nTRAP 256\n.FILL #-32768\n.FILL #-32769\n"
     ".FILL 65535\n.BLKW 65536 -32769\n.END\n",
     {"Line 4: -17 can not be represented as a signed number in 5 bits",
      "Line 5: 64 can not be represented as an unsigned number in 6 bits",
      "Line 6: -1 can not be represented as an unsigned number in 6 bits",
      "Line 8: 512 can not be represented as an unsigned number in 9 bits",
      "Line 9: -1 can not be represented as an unsigned number in 9 bits",
      "Line 11: 256 can not be represented as an 8 bit trap vector",
      "Line 13: -32769 can not be represented as an unsigned number in 16 bits",
      "Line 15: 65536 can not be represented as an unsigned number in 16 bits",
      "Line 15: -32769 can not be represented as an unsigned number in 16 bits"},
     {"ORIG 65535 0 0 0 - @1 #-1", "ADD 7 0 -16 1 - @2 #65535", "ADD 0 0 15 1 - @3 #0",
      "ADD 0 0 -17 1 - @4 #1", "LDR 0 0 64 0 - @5 #2", "JMPR 0 -1 0 0 - @6 #3",
      "BR 511 0 0 7 '' @7 #4", "BR 512 0 0 7 '' @8 #5", "LD 0 -1 0 0 '' @9 #6",
      "TRAP 255 0 0 0 - @10 #7", "TRAP 256 0 0 0 - @11 #8", "FILL -32768 0 0 0 '' @12 #9",
      "FILL -32769 0 0 0 '' @13 #10", "FILL 65535 0 0 0 '' @14 #11",
      "BLKW 0 32767 0 0 - @15 #12"},
     {}},
    {"numbers beyond 32 bits never wrap into range",
     ".ORIG x3000\n.FILL x100000000\n.FILL -99999999999\n.FILL b100000000000000000000000000000000\n"
     "ADD R4294967303, R1, #4294967296\nTRAP x-100000000\n.END\n",
     {"Line 2: 2147483647 can not be represented as an unsigned number in 16 bits",
      "Line 3: -2147483648 can not be represented as an unsigned number in 16 bits",
      "Line 4: 2147483647 can not be represented as an unsigned number in 16 bits",
      "Line 5: Register 2147483647 does not exist",
      "Line 5: 2147483647 can not be represented as a signed number in 5 bits",
      "Line 6: -2147483648 can not be represented as an 8 bit trap vector"},
     {"ORIG 12288 0 0 0 - @1 #-1", "FILL 2147483647 0 0 0 '' @2 #12288",
      "FILL -2147483648 0 0 0 '' @3 #12289", "FILL 2147483647 0 0 0 '' @4 #12290",
      "ADD 2147483647 1 2147483647 1 - @5 #12291", "TRAP -2147483648 0 0 0 - @6 #12292"},
     {}},
    {"labels and strings longer than 255 characters are refused",
     ".ORIG x3000\n" + kLong256 + " HALT\nLD R1, " + kLong256 + "\n.STRINGZ \"" + kLong256 + "\"\n" +
         kLong255 + " .STRINGZ \"" + kLong255 + "\"\n.END\n",
     {"Line 2: Label '" + kQuoted32 + "...' is longer than 255 characters",
      "Line 3: Label '" + kQuoted32 + "...' is longer than 255 characters",
      "Line 4: String constant '" + kQuoted32 + "...' is longer than 255 characters"},
     {"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288", "LD 1 0 0 0 '' @3 #12289",
      "STRINGZ 0 0 0 0 '' @4 #12290", "STRINGZ 0 0 0 0 '" + kLong255 + "' @5 #12291"},
     {kLong255 + "=12291@5"}},
};

// Adds the parameter to the existing fixture through the interface class. TestWithParam would
// bring in a second Test base beside the one ParserTest already has.
class ParserCaseTest : public ParserTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParserCaseTest, MessagesStatementsAndSymbols) {
  const ParseCase& c = GetParam();
  ParseResult result = Parse(c.source);
  // Holds for cases with errors too: the range limits case expects nine messages and still a true
  // result, because syntax and range errors are reported only as messages.
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.fatalText, "");
  // Order counts as well as content: a bad register in "LOOP ADD R9, R1, R1" must be reported
  // before the duplicate label on the same line.
  EXPECT_EQ(result.messages, c.messages);
  // The addresses also check statement sizes. A .BLKW 5 at 12288 puts the next statement at 12293,
  // and so does a string of four characters, which takes one word more than its length. After
  // origin 65535 the second statement is at 0.
  EXPECT_EQ(result.statements, c.statements);
  EXPECT_EQ(result.symbols, c.symbols);
}

INSTANTIATE_TEST_SUITE_P(Sources, ParserCaseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest allows only letters, digits and underscores here: "label,
                           // blank, colon" becomes "label__blank__colon".
                           for (char c : std::string(info.param.name)) name += isalnum(c) ? c : '_';
                           return name;
                         });

// A missing file is the caller's to report: false, and not one message.
TEST_F(ParserTest, MissingFileFailsSilently) {
  // The folder is new for each test and nothing has been written to it, so the open fails before a
  // lexer exists.
  ParseResult result = ParsePath(m_folder / "absent.asm");
  EXPECT_FALSE(result.ok);
  // With no fatal text, a caller can tell a file that did not open from one the lexer gave up on.
  EXPECT_EQ(result.fatalText, "");
  EXPECT_TRUE(result.messages.empty());
}

// A read error must reach the caller as a failure with the lexer's text, not as an empty program.
TEST_F(ParserTest, ReadErrorFails) {
  // The path is the folder itself: on Linux a directory can be opened for reading, but reading
  // from it fails, which gives a read error without special hardware or permissions.
  ParseResult result = ParsePath(m_folder.path().string());
  EXPECT_FALSE(result.ok);
  // The text shows that the open succeeded and the failure came from the lexer's first read.
  EXPECT_EQ(result.fatalText, "input in flex scanner failed");
  EXPECT_TRUE(result.messages.empty());
  EXPECT_TRUE(result.statements.empty());
}

// A token too long for the buffer stops the parse where it is; nothing after it is reported.
TEST_F(ParserTest, OverlongTokenStopsTheParse) {
  // The letters form one unbroken token that the lexer cannot hold. A label of 256 characters, in
  // contrast, is only refused with a message and the parse goes on.
  ParseResult result = Parse(".ORIG x3000\nHALT\nADD R1, R1, " + std::string(16383, 'A') + "\nRET\n");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.fatalText, "input buffer overflow, can't enlarge buffer because scanner uses REJECT");
  // Neither the unfinished ADD nor the absent .END is reported, since the parser stops without
  // treating the failure as the end of the source.
  EXPECT_TRUE(result.messages.empty());
  // The statements completed before the failure stay in the assembler. ADD is absent because its
  // third operand was not read, and RET because the parse did not get that far.
  EXPECT_EQ(result.statements,
            (std::vector<std::string>{"ORIG 12288 0 0 0 - @1 #-1", "TRAP 37 0 0 0 - @2 #12288"}));
}

// Line ends written as CR LF must not shift a single line number.
TEST_F(ParserTest, CrLfLinesMatchLfLines) {
  std::string source = ".ORIG x3000\n\nLOOP ADD R1, R1, #-1\n; note\nBRp LOOP\n.FILL x10000\nHALT\n";
  std::string crlf;
  for (char c : source) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ParseResult lf = Parse(source);
  ParseResult dos = Parse(crlf);
  EXPECT_EQ(dos.messages, lf.messages);
  // Each description contains its line and address, so this compares the numbering of the
  // statements as well as their operands.
  EXPECT_EQ(dos.statements, lf.statements);
  EXPECT_EQ(lf.messages.back(), "Line 8: Expected .END at end of file");
}

// A NUL byte of the source inside a string is one of its characters: a C string would cut the
// string there and lose the rest of it.
TEST_F(ParserTest, NulInsideAStringIsKept) {
  // The NUL is added as a counted string, because converting a literal with a NUL in it would stop
  // at that byte. Outside a string constant a NUL ends the input, as a case in the table shows;
  // here the parser must read on to .END.
  const std::string source = ".ORIG x3000\n.STRINGZ \"a" + std::string(1, '\0') + "bcd\"\n.END\n";
  const ParseResult result = Parse(source);
  EXPECT_TRUE(result.ok);
  // The length of 5 keeps the NUL and the three letters after it in the expected text; without it
  // the text would be just "a".
  EXPECT_EQ(result.statements,
            (std::vector<std::string>{"ORIG 12288 0 0 0 - @1 #-1",
                                      "STRINGZ 0 0 0 0 '" + std::string("a\0bcd", 5) + "' @2 #12288"}));
}

}  // namespace
