/*
 * Assembles a source into an AssembledProgram, gathering the messages there as well.
 * AssembleInMemory installs its own target while the passes run, then restores the previous one
 * and takes over the error count. Only a program without errors reaches CollectAssembledProgram,
 * which encodes the statements in source order.
 */
#include "assemble_in_memory.h"

#include "message_sink.h"
#include "parser.h"

namespace {
// Keeps the messages of one assembly in the program being built.
class CollectingTarget : public CTranslationTarget {
 public:
  explicit CollectingTarget(AssembledProgram& program) : m_program(program) {}

 protected:
  void ShowMessage(int line, const std::string& text) override {
    m_program.messages.emplace_back(line, text);
  }

 private:
  AssembledProgram& m_program;
};

}  // namespace

void CollectAssembledProgram(CAssembler& assembler, AssembledProgram& program) {
  program.origin = static_cast<uint16_t>(assembler.origin);
  program.symbols = assembler.symbols;
  for (auto& statement : assembler.statements) {
    // WordCount gives 1 for ORIG too, but its word is the origin, which is stored separately.
    if (statement.kind == StatementKind::ORIG) continue;
    const int count = statement.WordCount();
    // emplace keeps the first entry for an address, so a .BLKW of 0 words would otherwise take the
    // line of the statement that follows it.
    if (count == 0) continue;
    program.lineByAddress.emplace(static_cast<uint16_t>(statement.address), statement.line);
    // Must come before the bytes are read, since `words` is null until then.
    statement.Encode();
    const unsigned char* bytes = statement.words;
    for (int i = 0; i < count; ++i)
      program.words.push_back(static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
  }
}

std::vector<uint8_t> AssembledProgram::ObjectBytes() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(2 * (words.size() + 1));
  bytes.push_back(static_cast<uint8_t>(origin >> 8));
  bytes.push_back(static_cast<uint8_t>(origin));
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word >> 8));
    bytes.push_back(static_cast<uint8_t>(word));
  }
  return bytes;
}

bool AssembleInMemory(const std::string& path, AssembledProgram& program) {
  program = AssembledProgram();
  CollectingTarget target(program);
  CTranslationTarget* const previous = CurrentTranslationTarget();
  SetCurrentTranslationTarget(&target);
  CAssembler assembler;
  if (!ParseSourceFile(path, assembler, &program.fatalText)) {
    target.m_nErrors = program.fatalText.empty() ? -1 : kLexerFatal;
  } else if (target.m_nErrors == 0) {
    assembler.SecondPass();
  }
  // The collecting target ends with this function, so the current target must not go on pointing
  // to it.
  SetCurrentTranslationTarget(previous);
  program.errors = target.m_nErrors;
  if (program.ok()) CollectAssembledProgram(assembler, program);
  return program.ok();
}
