#include "assembler.h"
#include "message_sink.h"

namespace {
constexpr int32_t kOffsetMask = 0x1FF;
}  // namespace

void CAsmStatement::Resolve() {
  int32_t* target = nullptr;
  switch (kind) {
    case StatementKind::BR:
    case StatementKind::JMP:
    case StatementKind::FILL:
      target = &op1;
      break;
    case StatementKind::LD:
    case StatementKind::LDI:
    case StatementKind::LEA:
    case StatementKind::ST:
    case StatementKind::STI:
      target = &op2;
      break;
    default:
      return;
  }
  if (text.empty()) return;  // a numeric operand is already final

  const int32_t labelAddress = owner->LookupLabel(text);
  if (labelAddress == -1) {
    ReportMessage(line, "Instruction references undefined label '%s'", text.c_str());
    return;
  }
  if (kind == StatementKind::FILL) {
    *target = labelAddress;
    return;
  }
  // The page of reference is that of the word after the instruction, where the PC points.
  if (((address + 1) ^ labelAddress) & kPageMask) {
    ReportMessage(line, "Instruction references label '%s' on a different page", text.c_str());
    return;
  }
  *target = labelAddress & kOffsetMask;
}

void CAssembler::SecondPass() {
  for (auto& statement : statements) statement.Resolve();
  // The ORIG statement alone is no program and cannot spill.
  if ((((location - 1) ^ origin) & kPageMask) && statements.size() > 1) {
    ReportMessage(0, "Warning: Machine code spills over the memory page boundary");
  }
}
