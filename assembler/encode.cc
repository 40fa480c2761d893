/*
 * Turns a statement into machine words: directives fill the buffer with their data, and
 * instructions combine their operand fields with the opcode in the top four bits. Label operands
 * must be resolved to numbers first, because instruction fields come from op1 to op3 and the flag
 * alone. The result stays in `words`, so changing an operand after the first Encode has no effect.
 */
#include "assembler.h"

namespace {
// Keeps the low 16 bits and stores the high byte first whatever the host's byte order; -1 becomes
// FF FF.
void PutWord(unsigned char* bytes, int index, uint32_t word) {
  bytes[2 * index] = static_cast<unsigned char>(word >> 8);
  bytes[2 * index + 1] = static_cast<unsigned char>(word);
}
}  // namespace

int CAsmStatement::Opcode() const {
  switch (kind) {
    case StatementKind::BR:
      return 0;
    case StatementKind::ADD:
      return 1;
    case StatementKind::LD:
      return 2;
    case StatementKind::ST:
      return 3;
    case StatementKind::JMP:
      return 4;
    case StatementKind::AND:
      return 5;
    case StatementKind::LDR:
      return 6;
    case StatementKind::STR:
      return 7;
    case StatementKind::RTI:
      return 8;
    case StatementKind::NOT:
      return 9;
    case StatementKind::LDI:
      return 10;
    case StatementKind::STI:
      return 11;
    case StatementKind::JMPR:
      return 12;
    case StatementKind::RET:
      return 13;
    case StatementKind::LEA:
      return 14;
    case StatementKind::TRAP:
      return 15;
    default:
      return -1;
  }
}

void CAsmStatement::Encode() {
  if (words) return;
  const int count = WordCount();
  // A count of 0 also gets the small buffer, so `words` is set and a second call returns at once.
  if (count <= 1) {
    words = m_oneWord;
  } else {
    m_manyWords = std::make_unique<unsigned char[]>(static_cast<size_t>(count) * 2);
    words = m_manyWords.get();
  }
  unsigned char* bytes = words;

  switch (kind) {
    case StatementKind::ORIG:
    case StatementKind::FILL:
      PutWord(bytes, 0, static_cast<uint32_t>(op1));
      return;
    case StatementKind::BLKW:
      for (int i = 0; i < count; ++i) PutWord(bytes, i, static_cast<uint32_t>(op2));
      return;
    // The last index equals the text's size, where std::string holds a zero, so "Hi" gives x0048
    // x0069 x0000. The cast keeps characters above x7F from being sign-extended.
    case StatementKind::STRINGZ:
      // Every character counts, zeros from \0 included: the count is textWords, not the first zero.
      for (int i = 0; i < count; ++i) PutWord(bytes, i, static_cast<unsigned char>(text[i]));
      return;
    case StatementKind::None:
      PutWord(bytes, 0, 0);
      return;
    default:
      break;
  }

  const uint32_t r1 = static_cast<uint32_t>(op1);
  const uint32_t r2 = static_cast<uint32_t>(op2);
  const uint32_t r3 = static_cast<uint32_t>(op3);
  const uint32_t bit = static_cast<uint32_t>(flag);
  uint32_t fields = 0;
  switch (kind) {
    case StatementKind::ADD:
    case StatementKind::AND:
      // The mask keeps a negative immediate from setting the bits above it: ADD R1, R2, #-1 is
      // x0200, x0080, x0020 and x001F, which with the opcode makes x12BF.
      fields = r1 << 9 | r2 << 6 | bit << 5 | (r3 & 0x1F);
      break;
    case StatementKind::BR:
      // The condition bits sit above a nine-bit page offset: BRp to a label at x3002 gives x0202.
      fields = bit << 9 | r1;
      break;
    case StatementKind::JMP:
      fields = bit << 11 | r1;
      break;
    case StatementKind::JMPR:
      fields = bit << 11 | r1 << 6 | r2;
      break;
    case StatementKind::LD:
    case StatementKind::LDI:
    case StatementKind::LEA:
    case StatementKind::ST:
    case StatementKind::STI:
      // Nothing is masked here, so the offset must already fit in nine bits or it would run into
      // the register field.
      fields = r1 << 9 | r2;
      break;
    case StatementKind::LDR:
    case StatementKind::STR:
      fields = r1 << 9 | r2 << 6 | r3;
      break;
    case StatementKind::NOT:
      fields = r1 << 9 | r2 << 6 | 0x3F;
      break;
    case StatementKind::TRAP:
      fields = r1;
      break;
    default:
      break;  // RET and RTI are their opcode alone
  }
  PutWord(bytes, 0, static_cast<uint32_t>(Opcode()) << 12 | fields);
}
