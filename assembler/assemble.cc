#include "assemble.h"

#include "assemble_in_memory.h"
#include "assembler.h"
#include "parser.h"
#include "strip_extension.h"

void RunAssembly(const std::string& path, CTranslationTarget& target, std::string* fatalText,
                 AssembledProgram* program) {
  if (fatalText) fatalText->clear();
  CAssembler assembler;
  ReportMessage(0, "Assembling %s...", path.c_str());
  ReportMessage(0, "Starting Pass %d...", 1);
  std::string fatal;
  if (!ParseSourceFile(path, assembler, &fatal)) {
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

  ReportMessage(0, "Starting Pass %d...", 2);
  assembler.SecondPass();
  ReportMessage(0, "Pass %d - %d error(s)", 2, target.m_nErrors);
  if (target.m_nErrors != 0) return;

  if (!assembler.WriteOutputs(StripExtension(path))) {
    target.m_nErrors = -2;
  } else if (program) {
    *program = AssembledProgram();
    CollectAssembledProgram(assembler, *program);
  }
}
