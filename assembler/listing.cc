#include <cstdarg>

#include "assembler.h"
#include "text_output.h"

namespace {
void AppendF(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendF(std::string& line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size > 0) {
    const size_t start = line.size();
    line.resize(start + static_cast<size_t>(size) + 1);
    std::vsnprintf(line.data() + start, static_cast<size_t>(size) + 1, format, args);
    line.resize(start + static_cast<size_t>(size));
  }
  va_end(args);
}

// A label operand is listed by name; a numeric page offset as the full address it stands for.
void AppendPageOperand(std::string& line, const std::string& text, int32_t offset, int32_t pageBase) {
  if (!text.empty()) {
    line += text;
  } else {
    AppendF(line, "x%04X", static_cast<unsigned>(offset + pageBase) & 0xFFFF);
  }
}
}  // namespace

std::string CAsmStatement::Mnemonic() const {
  switch (kind) {
    case StatementKind::ADD:
      return "ADD";
    case StatementKind::AND:
      return "AND";
    case StatementKind::BR:
      return "BR";
    case StatementKind::JMP:
      return flag == 1 ? "JSR" : "JMP";
    case StatementKind::JMPR:
      return flag == 1 ? "JSRR" : "JMPR";
    case StatementKind::LD:
      return "LD";
    case StatementKind::LDI:
      return "LDI";
    case StatementKind::LDR:
      return "LDR";
    case StatementKind::LEA:
      return "LEA";
    case StatementKind::NOT:
      return "NOT";
    case StatementKind::RET:
      return "RET";
    case StatementKind::RTI:
      return "RTI";
    case StatementKind::ST:
      return "ST";
    case StatementKind::STI:
      return "STI";
    case StatementKind::STR:
      return "STR";
    case StatementKind::TRAP:
      return "TRAP";
    case StatementKind::ORIG:
      return ".ORIG";
    case StatementKind::FILL:
    case StatementKind::BLKW:
    case StatementKind::STRINGZ:
      return ".FILL";
    default:
      return "";
  }
}

bool CAsmStatement::WriteListingLines(std::FILE* file) {
  Encode();
  const bool isOrigin = kind == StatementKind::ORIG;
  // Addresses past xFFFF wrap, as the machine's own do.
  const int32_t pageBase = (address + 1) & 0xFE00;
  std::string row;
  for (int i = 0, count = WordCount(); i < count; ++i) {
    const int32_t wordAddress = isOrigin ? 0 : (address + i) & 0xFFFF;
    const unsigned high = words[2 * i];
    const unsigned low = words[2 * i + 1];
    const std::string label = isOrigin ? std::string() : owner->LabelAtAddress(wordAddress);
    std::string mnemonic = Mnemonic();
    if (kind == StatementKind::BR) {
      if (flag & 4) mnemonic += 'N';
      if (flag & 2) mnemonic += 'Z';
      if (flag & 1) mnemonic += 'P';
      if (flag == 0) mnemonic += "NOP";
    }

    row.clear();
    AppendF(row, "(%04X) %02X%02X  ", static_cast<unsigned>(wordAddress), high, low);
    AppendBits(row, high << 8 | low);
    AppendF(row, " (%4d) %-15s %-5s ", line, label.c_str(), mnemonic.c_str());
    switch (kind) {
      case StatementKind::ADD:
      case StatementKind::AND:
        AppendF(row, "R%d R%d %c%d", op1, op2, flag == 1 ? '#' : 'R', op3);
        break;
      case StatementKind::BR:
      case StatementKind::JMP:
        AppendPageOperand(row, text, op1, pageBase);
        break;
      case StatementKind::JMPR:
        AppendF(row, "R%d #%d", op1, op2);
        break;
      case StatementKind::LD:
      case StatementKind::LDI:
      case StatementKind::LEA:
      case StatementKind::ST:
      case StatementKind::STI:
        AppendF(row, "R%d ", op1);
        AppendPageOperand(row, text, op2, pageBase);
        break;
      case StatementKind::LDR:
      case StatementKind::STR:
        AppendF(row, "R%d R%d #%d", op1, op2, op3);
        break;
      case StatementKind::NOT:
        AppendF(row, "R%d R%d", op1, op2);
        break;
      case StatementKind::TRAP:
        AppendF(row, "x%02X", static_cast<unsigned>(op1) & 0xFF);
        break;
      case StatementKind::ORIG:
      case StatementKind::FILL:
        AppendF(row, "x%04X", static_cast<unsigned>(op1) & 0xFFFF);
        break;
      case StatementKind::BLKW:
        AppendF(row, "x%04X", static_cast<unsigned>(op2) & 0xFFFF);
        break;
      case StatementKind::STRINGZ:
        AppendF(row, "x%04X", low);
        break;
      default:
        break;
    }
    row += kLineEnd;
    if (!WriteText(file, row)) return false;
  }
  return true;
}
