/*
 * Turns a finished run into a TestResult. CCappedConsole collects the output while the machine
 * runs and asks it to stop once the cap is passed; CheckRun then reads that output and the
 * machine's final state. The checks run in a fixed order, and each writes a reason and detail only
 * when it fails, so the result describes the first failure alone. StopOnOverflow has to be called
 * before the run for the cap to stop the machine.
 */
#include "check_run.h"

#include <algorithm>
#include <cstdio>

#include "console_text.h"
#include "os_image.h"
#include "output_regex.h"

namespace {

// Bytes shown on each side of the first difference in an output.
constexpr size_t kContextBefore = 20;
// Counted in raw bytes before escaping, so the text shown can be longer.
constexpr size_t kExcerpt = 60;

// Four digits, the x and the terminating zero take 6 of the 8 bytes.
std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "x%04X", value);
  return text;
}

// `text` from `from`, at most kExcerpt bytes, escaped and quoted; "…" marks a cut.
std::string Excerpt(const std::string& text, size_t from) {
  // For 200 bytes from 30, bytes 30 to 89 are shown with a cut mark on both sides; the min keeps
  // substr from throwing if the start lies past the end.
  std::string shown = from > 0 ? "…\"" : "\"";
  shown += ConsoleText(std::string_view(text).substr(std::min(from, text.size()), kExcerpt));
  shown += from + kExcerpt < text.size() ? "\"…" : "\"";
  return shown;
}

// For a step limit or exhausted input, this text also becomes the reason in the result, which the
// verdict repeats.
std::string EndName(RunEnd end) {
  switch (end) {
    case RunEnd::Halted:
      return "halted";
    case RunEnd::SelfLoop:
      return "self-loop";
    case RunEnd::StepLimit:
      return "step limit";
    case RunEnd::InputExhausted:
      return "input exhausted";
    default:
      return "stopped";
  }
}

bool EndWanted(ExpectedEnd wanted, RunEnd end) {
  switch (wanted) {
    case ExpectedEnd::kHalted:
      return end == RunEnd::Halted;
    case ExpectedEnd::kSelfLoop:
      return end == RunEnd::SelfLoop;
    case ExpectedEnd::kAny:
      return true;
    case ExpectedEnd::kHaltedOrSelfLoop:
      return end == RunEnd::Halted || end == RunEnd::SelfLoop;
  }
  // Reached only by a value outside the enumerators.
  return false;
}

bool CheckEnd(const GradeTest& test, const CMachine& machine, RunEnd end, const CCappedConsole& console,
              TestResult& result) {
  // Tested before the end, because the stop requested on overflow would otherwise be reported as a
  // wrong end. It also fails a test that accepts any end.
  if (console.Overflowed()) {
    result.reason = "output too long";
    result.detail = "the program wrote more than " + std::to_string(kOutputCap) + " bytes";
    return false;
  }
  if (EndWanted(test.end, end)) return true;
  // Provisional: it stays for the step limit and exhausted input, while the last branch replaces
  // it with "end".
  result.reason = EndName(end);
  if (end == RunEnd::StepLimit) {
    result.detail =
        "still running after " + std::to_string(machine.Steps()) + " steps, at PC " + Hex(machine.Pc());
  } else if (end == RunEnd::InputExhausted) {
    result.detail = "read more input than the " + std::to_string(test.input.size()) + " key(s) given";
  } else {
    result.reason = "end";
    result.detail = "ended " + EndName(end) + ", expected " + ExpectedEndName(test.end);
  }
  return false;
}

// The output without the OS's halt text at its end, which every halted run writes.
std::string JudgedOutput(const std::string& output) {
  // The size test keeps the subtraction from wrapping on short output. One copy of the text is
  // removed, judged by the bytes alone and not by how the run ended.
  if (output.size() >= kOsHaltText.size() &&
      std::string_view(output).substr(output.size() - kOsHaltText.size()) == kOsHaltText) {
    return output.substr(0, output.size() - kOsHaltText.size());
  }
  return output;
}

bool CheckOutput(const GradeTest& test, const std::string& output, TestResult& result) {
  bool matched = true;
  switch (test.outputCheck) {
    case OutputCheck::kNone:
      return true;
    case OutputCheck::kExact:
      matched = output == test.output;
      break;
    case OutputCheck::kContains:
      matched = output.find(test.output) != std::string::npos;
      break;
    case OutputCheck::kRegex: {
      COutputRegex regex;
      std::string ignored;
      // A pattern that does not compile counts as no match, and its error text is dropped.
      matched = regex.Compile(test.output, ignored) && regex.Search(output);
      break;
    }
  }
  if (matched) return true;
  result.reason = "output";
  if (test.outputCheck == OutputCheck::kExact) {
    // The four-iterator mismatch stops at the end of the shorter text, so expected "12" and output
    // "123" differ at byte 2.
    const size_t at = static_cast<size_t>(
        std::mismatch(output.begin(), output.end(), test.output.begin(), test.output.end()).first -
        output.begin());
    // Both excerpts start at the same byte, so they line up: a difference at 50 shows from 30, one
    // at 15 from 0.
    const size_t from = at > kContextBefore ? at - kContextBefore : 0;
    result.detail = "output differs at byte " + std::to_string(at) + ": expected " +
                    Excerpt(test.output, from) + ", got " + Excerpt(output, from);
  } else {
    result.detail = std::string(test.outputCheck == OutputCheck::kContains ? "output does not contain "
                                                                           : "output does not match ") +
                    Excerpt(test.output, 0) + ", got " + Excerpt(output, 0);
  }
  return false;
}

bool CheckRegisters(const GradeTest& test, const CMachine& machine, TestResult& result) {
  // The PC shares this list under the index kPcRegister, which must not reach Reg. Only the first
  // difference is reported.
  for (const auto& [index, wanted] : test.registers) {
    const uint16_t got = index == kPcRegister ? machine.Pc() : machine.Reg(index);
    if (got == wanted) continue;
    result.reason = "registers";
    result.detail = (index == kPcRegister ? std::string("PC") : "R" + std::to_string(index)) + ": expected " +
                    Hex(wanted) + ", got " + Hex(got);
    return false;
  }
  return true;
}

bool CheckMemory(const GradeTest& test, CMachine& machine, TestResult& result) {
  for (const auto& [address, wanted] : test.memory) {
    const uint16_t got = machine.Peek(address);
    if (got == wanted) continue;
    result.reason = "memory";
    result.detail = Hex(address) + ": expected " + Hex(wanted) + ", got " + Hex(got);
    return false;
  }
  return true;
}

}  // namespace

void CCappedConsole::Write(uint8_t byte) {
  // Output of exactly m_cap bytes is no overflow; the next byte is what sets the flag.
  if (m_output.size() < m_cap) {
    m_output.push_back(static_cast<char>(byte));
    return;
  }
  // The flag is still false at the first excess byte, so the stop is requested once; later bytes
  // are just dropped. Without a machine set, only the flag records the overflow.
  if (!m_overflowed && m_machine) m_machine->RequestStop();
  m_overflowed = true;
}

TestResult CheckRun(const GradeTest& test, CMachine& machine, RunEnd end, const CCappedConsole& console) {
  TestResult result;
  result.name = test.name;
  // The && chain stops at the first failure, so no later check overwrites its reason.
  result.passed = CheckEnd(test, machine, end, console, result) &&
                  CheckOutput(test, JudgedOutput(console.Output()), result) &&
                  CheckRegisters(test, machine, result) && CheckMemory(test, machine, result);
  if (result.passed) result.points = test.points;
  return result;
}
