/*
 * Turns a RunEnd into a short text, in which only Running, SelfLoop and Breakpoint include `pc`.
 */
#include "run_state_text.h"

#include "lc2_number.h"

QString RunEndText(RunEnd end, uint16_t pc) {
  switch (end) {
    case RunEnd::Running:
      return QStringLiteral("Stepped to %1").arg(HexText(pc));
    case RunEnd::Halted:
      return QStringLiteral("Halted");
    case RunEnd::SelfLoop:
      return QStringLiteral("Loops on itself at %1").arg(HexText(pc));
    case RunEnd::StepLimit:
      return QStringLiteral("Step limit");
    case RunEnd::InputExhausted:
      return QStringLiteral("Waiting for input");
    case RunEnd::Breakpoint:
      return QStringLiteral("Breakpoint at %1").arg(HexText(pc));
    case RunEnd::Stopped:
      return QStringLiteral("Stopped");
  }
  // Reached only by a value outside the cases above, which gives a null string.
  return {};
}
