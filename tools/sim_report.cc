/*
 * Puts the result of a run into text: a trace line for a step, a JSON object for the whole run, or
 * a plain listing of memory. The functions append to a string or return one and print nothing
 * themselves. Words in traces and listings go through AppendHexWord, while the JSON report gives
 * its numbers in decimal.
 */
#include "sim_report.h"

#include "disassembler.h"

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes the four hex digits from the highest down, so 0x3000 becomes "x3000" and 5 becomes
// "x0005"; bits above the lowest 16 are dropped.
void AppendHexWord(std::string& text, unsigned value) {
  text += 'x';
  for (int shift = 12; shift >= 0; shift -= 4) text += kHexDigits[(value >> shift) & 0xF];
}

void AppendJsonString(std::string& json, const std::string& bytes) {
  json += '"';
  // Unsigned, because a negative char would pass the test for control characters wrongly and give
  // a bad index into the digits.
  for (unsigned char c : bytes) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\t':
        json += "\\t";
        break;
      case '\r':
        json += "\\r";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // The character of the byte's code, U+0000 to U+00FF, kept to ASCII.
          json += "\\u00";
          json += kHexDigits[c >> 4];
          json += kHexDigits[c & 0xF];
        } else {
          json += static_cast<char>(c);
        }
    }
  }
  json += '"';
}
}  // namespace

const char* RunEndName(RunEnd end) {
  switch (end) {
    case RunEnd::Halted:
      return "halted";
    case RunEnd::SelfLoop:
      return "self-loop";
    case RunEnd::StepLimit:
      return "step-limit";
    case RunEnd::InputExhausted:
      return "input-exhausted";
    case RunEnd::Breakpoint:
      return "breakpoint";
    case RunEnd::Stopped:
      return "stopped";
    // Leaves the switch for the return below, which also gives a value outside the enumeration a
    // name.
    case RunEnd::Running:
      break;
  }
  return "running";
}

char CcLetter(Cc cc) { return cc == Cc::N ? 'N' : cc == Cc::Z ? 'Z' : 'P'; }

// Appends without clearing `line` and without a newline; both are left to the caller.
void AppendTraceLine(std::string& line, const StepChange& change, Cc cc) {
  AppendHexWord(line, change.address);
  line += ' ';
  AppendHexWord(line, change.word);
  line += ' ';
  AppendDisassembly(line, change.word);
  // A step that changed no register, memory word or condition code ends after the disassembly,
  // without the " ;".
  if (change.reg < 0 && !change.memoryWritten && !change.ccSet) return;
  line += " ;";
  if (change.reg >= 0) {
    line += " R";
    line += static_cast<char>('0' + change.reg);
    line += '=';
    AppendHexWord(line, change.regValue);
  }
  if (change.memoryWritten) {
    line += " M[";
    AppendHexWord(line, change.memoryAddress);
    line += "]=";
    AppendHexWord(line, change.memoryValue);
  }
  if (change.ccSet) {
    line += " CC=";
    line += CcLetter(cc);
  }
}

std::string JsonReport(RunEnd end, CMachine& machine, const std::string& output,
                       const std::vector<SimDump>& dumps) {
  std::string json = "{\"status\": \"";
  json += RunEndName(end);
  json += "\", \"steps\": " + std::to_string(machine.Steps());
  json += ", \"pc\": " + std::to_string(machine.Pc());
  json += ", \"r\": [";
  for (int i = 0; i < 8; ++i) {
    if (i) json += ", ";
    json += std::to_string(machine.Reg(i));
  }
  json += "], \"cc\": \"";
  json += CcLetter(machine.Condition());
  json += "\", \"output\": ";
  AppendJsonString(json, output);
  json += ", \"dumps\": [";
  for (size_t d = 0; d < dumps.size(); ++d) {
    if (d) json += ", ";
    json += "{\"address\": " + std::to_string(dumps[d].address) + ", \"words\": [";
    // The counter needs 32 bits: a count of 65536 could never be reached by a 16-bit one.
    for (uint32_t i = 0; i < dumps[d].count; ++i) {
      if (i) json += ", ";
      // The cast wraps the address: a dump of 2 words from 0xFFFF reads 0xFFFF and then 0x0000.
      json += std::to_string(machine.Peek(static_cast<uint16_t>(dumps[d].address + i)));
    }
    json += "]}";
  }
  json += "]}\n";
  return json;
}

std::string DumpText(CMachine& machine, const std::vector<SimDump>& dumps) {
  constexpr uint32_t kWordsPerLine = 8;
  std::string text;
  for (const SimDump& dump : dumps) {
    for (uint32_t i = 0; i < dump.count; ++i) {
      const auto address = static_cast<uint16_t>(dump.address + i);
      if (i % kWordsPerLine == 0) {
        // The break goes before each line but the first, and the one after the loop closes the
        // last. Eight words thus give one line, nine give two, with no blank line between dumps.
        if (i) text += '\n';
        AppendHexWord(text, address);
        text += ':';
      }
      text += ' ';
      AppendHexWord(text, machine.Peek(address));
    }
    text += '\n';
  }
  return text;
}
