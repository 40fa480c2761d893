#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assemble.h"
#include "assembler.h"

/// A program assembled without writing any file: what a simulator or debugger loads and shows.
struct AssembledProgram {
  /// Messages as the message pane lists them, with their source line (0 for the page warning).
  std::vector<std::pair<int, std::string>> messages;
  /// Errors found; -1 when the source could not be read, kLexerFatal when the lexer stopped.
  int errors = 0;
  /// The lexer's fatal condition, when errors is kLexerFatal.
  std::string fatalText;

  uint16_t origin = 0;
  std::vector<uint16_t> words;  // from the origin on, as the object file holds them after its first word
  std::map<std::string, SymbolInfo> symbols;
  /// Source line of the statement whose first word is at each address (statements of no words left out).
  std::map<uint16_t, int> lineByAddress;

  bool ok() const { return errors == 0; }
  /// The object file's bytes: the origin, then every word, high byte first.
  std::vector<uint8_t> ObjectBytes() const;
};

/// Both passes over the saved source at `path`, the messages collected in `program` rather than
/// sent to the current translation target (which is left as it was). Nothing is written. Returns
/// program.ok(); the words are filled only then.
bool AssembleInMemory(const std::string& path, AssembledProgram& program);
