/*
 * Runs the two passes over one source and writes the outputs, each stage starting only if the one
 * before left no error. RunAssembly clears what an earlier run left, checks the output paths
 * against the source and turns exhausted memory into an error count, while Assemble does the work
 * and keeps the phase current for that message.
 */
#include "assemble.h"

#include <new>

#include "assembler.h"
#include "parser.h"
#include "source_guard.h"
#include "strip_extension.h"

namespace {

// What the run is doing, for the message of an exhausted memory.
enum class Phase { kPass1, kPass2, kWriting };

void Assemble(const std::string& path, CTranslationTarget& target, std::string* fatalText, int* fatalLine,
              Phase& phase) {
  CAssembler assembler;
  ReportMessage(0, "Assembling %s...", path.c_str());
  ReportMessage(0, "Starting Pass %d...", 1);
  // A local text, because it must tell a lexer stop from an unreadable source even when the caller
  // passes no fatalText.
  std::string fatal;
  if (!ParseSourceFile(path, assembler, &fatal, fatalLine)) {
    if (fatal.empty()) {
      target.m_nErrors = -1;
    } else {
      target.m_nErrors = kLexerFatal;
      if (fatalText) *fatalText = fatal;
    }
    return;
  }
  ReportMessage(0, "Pass %d - %d error(s)", 1, target.m_nErrors);
  if (target.m_nErrors != 0) return;

  phase = Phase::kPass2;
  ReportMessage(0, "Starting Pass %d...", 2);
  assembler.SecondPass();
  ReportMessage(0, "Pass %d - %d error(s)", 2, target.m_nErrors);
  if (target.m_nErrors != 0) return;

  phase = Phase::kWriting;
  if (!assembler.WriteOutputs(StripExtension(path), &target.m_failureDetail)) target.m_nErrors = -2;
}

}  // namespace

void RunAssembly(const std::string& path, CTranslationTarget& target, std::string* fatalText,
                 int* fatalLine) {
  if (fatalText) fatalText->clear();
  if (fatalLine) *fatalLine = 0;
  target.m_failureDetail.clear();
  const std::string base = StripExtension(path);
  for (const char* extension : kOutputExtensions) {
    if (!OutputSparesSource(path, base + extension, target)) return;
  }
  // Declared outside the try block, so the handler can still read how far Assemble came.
  Phase phase = Phase::kPass1;
  try {
    Assemble(path, target, fatalText, fatalLine, phase);
  } catch (const std::bad_alloc&) {
    // The assembler and every output's temporary file are gone by now; what is left is the report.
    static constexpr const char* kDoing[] = {"in pass 1 of", "in pass 2 of", "while writing the outputs of"};
    target.m_nErrors = kOutOfMemory;
    // The phase is the index into kDoing, so the texts must keep the order of the enumerators:
    // kPass2 is 1 and gives "in pass 2 of".
    target.m_failureDetail = std::string("Out of memory ") + kDoing[static_cast<int>(phase)] + " " + path;
  }
}
