// Times pass 2 and the writing of the five files alone, on a program built without the parser:
// the same statements as gen_source.py's "program" mode. Usage: bench_write_phase STATEMENTS FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assembler.h"

namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void AddStatementAt(CAssembler& assembler, int i) {
  const std::string pageLabel = "L" + std::to_string(i & ~511);
  const int line = i + 2;
  if (i % 512 == 0) assembler.AddLabel(("L" + std::to_string(i)).c_str(), line, -1);
  auto add = [&](StatementKind kind, int op1, int op2, int op3, int flag, const char* text) {
    assembler.AddStatement(static_cast<int>(kind), op1, op2, op3, flag, text, line);
  };
  // The last word of a page refers to the next page: it gets no label operand.
  switch (i % 512 == 511 ? 0 : i % 8) {
    case 0:
      add(StatementKind::ADD, 1, 2, -3, 1, nullptr);
      break;
    case 1:
      add(StatementKind::AND, 3, 4, 5, 0, nullptr);
      break;
    case 2:
      add(StatementKind::LD, 0, 0, 0, 0, pageLabel.c_str());
      break;
    case 3:
      add(StatementKind::BR, 0, 0, 0, 2, pageLabel.c_str());
      break;
    case 4:
      add(StatementKind::LEA, 2, 0, 0, 0, pageLabel.c_str());
      break;
    case 5:
      add(StatementKind::STR, 1, 6, 12, 0, nullptr);
      break;
    case 6:
      add(StatementKind::NOT, 4, 5, 0, 0, nullptr);
      break;
    default:
      add(StatementKind::TRAP, 0x21, 0, 0, 0, nullptr);
      break;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bench_write_phase STATEMENTS FOLDER\n", stderr);
    return 64;
  }
  const int count = std::atoi(argv[1]);
  CAssembler assembler;
  assembler.AddStatement(static_cast<int>(StatementKind::ORIG), 0, 0, 0, 0, nullptr, 1);
  for (int i = 0; i < count; ++i) AddStatementAt(assembler, i);

  const Clock::time_point start = Clock::now();
  assembler.SecondPass();
  const Clock::time_point resolved = Clock::now();
  const bool written = assembler.WriteOutputs(std::string(argv[2]) + "/write_phase");
  const Clock::time_point end = Clock::now();
  std::printf("%d %.1f %.1f\n", count, Milliseconds(start, resolved), Milliseconds(resolved, end));
  return written ? 0 : 4;
}
