#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "assembler.h"
#include "testing_support.h"

namespace testing_support {

/// One source line as the parser hands it over: an optional label, then the statement.
struct SourceLine {
  const char* label;
  StatementKind kind;
  int op1, op2, op3, flag;
  const char* text;
};

/// Feeds `lines` to `assembler` in the parser's order, numbering them from 1.
inline void AddLines(CAssembler& assembler, const std::vector<SourceLine>& lines) {
  int number = 0;
  for (const SourceLine& line : lines) {
    ++number;
    if (line.label) assembler.AddLabel(line.label, number, -1);
    assembler.AddStatement(static_cast<int>(line.kind), line.op1, line.op2, line.op3, line.flag, line.text,
                           number);
  }
}

}  // namespace testing_support
