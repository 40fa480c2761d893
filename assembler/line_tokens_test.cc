#include "line_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string ClassName(TokenClass kind) {
  static const char* const kNames[kTokenClassCount] = {"mnemonic", "trap",   "directive", "register",
                                                       "number",   "string", "label",     "comment"};
  return kNames[static_cast<int>(kind)];
}

// "class 'text'" for every piece of `line`.
std::vector<std::string> Pieces(CLineTokenizer& tokenizer, const std::string& line) {
  std::vector<std::string> pieces;
  for (const TokenSpan& span : tokenizer.Scan(line)) {
    pieces.push_back(ClassName(span.kind) + " '" + line.substr(span.start, span.length) + "'");
  }
  return pieces;
}

struct LineCase {
  const char* name;
  std::string line;
  std::vector<std::string> pieces;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// What a reader sees marked must be what the assembler reads: number spellings, words that only
// look like mnemonics or registers, comments of both kinds, strings with escaped quotes.
const LineCase kLineCases[] = {
    {"statement with label and comment",
     "START:  AND   R0, R0, #0        ; R0 = 0",
     {"label 'START:'", "mnemonic 'AND'", "register 'R0'", "register 'R0'", "number '#0'",
      "comment '; R0 = 0'"}},
    {"decimal spellings",
     "#7 7 #-1 -3 +2",
     {"number '#7'", "number '7'", "number '#-1'", "number '-3'", "number '+2'"}},
    {"hexadecimal spellings",
     "x1F 0x1F $1F X-1 xab",
     {"number 'x1F'", "number '0x1F'", "number '$1F'", "number 'X-1'", "number 'xab'"}},
    {"binary spellings", "b101 %101 B-1", {"number 'b101'", "number '%101'", "number 'B-1'"}},
    {"branch spellings",
     "BRnzp brz BRgt BR NOP",
     {"mnemonic 'BRnzp'", "mnemonic 'brz'", "mnemonic 'BRgt'", "mnemonic 'BR'", "mnemonic 'NOP'"}},
    {"trap names and TRAP",
     "PUTC GETC halt TRAP x25",
     {"trap 'PUTC'", "trap 'GETC'", "trap 'halt'", "mnemonic 'TRAP'", "number 'x25'"}},
    {"directives",
     ".ORIG x3000 .blkw 3 .END",
     {"directive '.ORIG'", "number 'x3000'", "directive '.blkw'", "number '3'", "directive '.END'"}},
    {"words that only start like keywords",
     "ADDX R8x r7 BRANCH",
     {"label 'ADDX'", "label 'R8x'", "register 'r7'", "label 'BRANCH'"}},
    {"string with an escaped quote",
     R"(.STRINGZ "say \"hi\"; ok" ; done)",
     {"directive '.STRINGZ'", R"(string '"say \"hi\"; ok"')", "comment '; done'"}},
    {"slash comment holds keywords", "RET // ADD R1 \"x\"", {"mnemonic 'RET'", "comment '// ADD R1 \"x\"'"}},
    {"comment only", ";;; header", {"comment ';;; header'"}},
    {"bad words and stray characters are not marked", "@@ R1 ! 12q", {"register 'R1'"}},
    {"empty line", "", {}},
};

class LineTokensTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTokensTest, Pieces) {
  CLineTokenizer tokenizer;
  EXPECT_EQ(Pieces(tokenizer, GetParam().line), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTokensTest, ::testing::ValuesIn(kLineCases), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// One tokenizer scans line after line: a comment or an open string does not carry into the next
// line, and a line too long for the scanner's buffer spoils neither itself beyond it nor what follows.
TEST(LineTokensSequenceTest, EachLineStartsAfresh) {
  CLineTokenizer tokenizer;
  EXPECT_EQ(Pieces(tokenizer, "HALT ; open"), (std::vector<std::string>{"trap 'HALT'", "comment '; open'"}));
  EXPECT_EQ(Pieces(tokenizer, "RET \"open"), (std::vector<std::string>{"mnemonic 'RET'"}));
  EXPECT_EQ(Pieces(tokenizer, "ADD R1"), (std::vector<std::string>{"mnemonic 'ADD'", "register 'R1'"}));
  EXPECT_EQ(Pieces(tokenizer, "LD R2 " + std::string(20000, 'A')),
            (std::vector<std::string>{"mnemonic 'LD'", "register 'R2'"}));
  EXPECT_EQ(Pieces(tokenizer, "ST R3"), (std::vector<std::string>{"mnemonic 'ST'", "register 'R3'"}));
}

}  // namespace
