#include "asm_parser.h"
#include "parser.h"
#include "text_file.h"

bool ParseSourceFile(const std::string& path, CAssembler& assembler, std::string* fatalText, int* fatalLine) {
  CTextFile file;
  if (!file.Open(path, CTextFile::Bom::Skip)) return false;
  CAsmLexer lexer;
  if (lexer.Restart(file)) {
    CAsmParser parser(lexer, assembler);
    // Its outcome is no part of the result: every problem has been reported as a message.
    lc2asm_parse(parser);
  }
  lexer.Release();
  bool readError = file.Error();
  file.Close();
  if (lexer.Failed()) {
    if (fatalText) *fatalText = lexer.FatalText();
    if (fatalLine) *fatalLine = lexer.LineNumber();
    return false;
  }
  return !readError;
}
