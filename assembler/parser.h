#pragma once

#include <string>

class CAssembler;

/// Pass 1: reads the saved source at `path` through the lexer and hands every statement and label
/// to `assembler`, reporting each problem through ReportMessage.
///
/// Returns false when the file cannot be opened, when a read error occurred, or when the lexer met
/// a fatal condition; in that last case `fatalText` (if given) receives the condition's text,
/// `fatalLine` (if given) the line the lexer stood on, and the parse stopped where it was,
/// reporting and adding nothing after it. Otherwise returns true; syntax errors are only messages.
bool ParseSourceFile(const std::string& path, CAssembler& assembler, std::string* fatalText = nullptr,
                     int* fatalLine = nullptr);
