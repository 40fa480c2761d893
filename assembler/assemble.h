#pragma once

#include <string>

#include "message_sink.h"

/// Error count left by a run whose lexer stopped on a fatal condition: nothing was written and no
/// pass-1 result was reported; the condition's text is in the run's `fatalText`.
constexpr int kLexerFatal = -3;

/// The Assemble command from the creation of the assembler object on: reports "Assembling %s...",
/// runs pass 1 on the saved file at `path`, pass 2 when pass 1 found no error, and writes the five
/// outputs beside `path` when neither did. The caller has made `target` current and reset its count.
///
/// Leaves in target.m_nErrors the number of errors, or -1 when the source could not be read, -2
/// when an output could not be written, kLexerFatal when the lexer stopped (then `fatalText`, if
/// given, receives its text and `fatalLine` the line where the lexer stood; otherwise they are
/// cleared), kOutOfMemory when memory ran out. An output that is the source file itself stops the
/// run before anything is read, with a message and -2. After -2 and kOutOfMemory,
/// target.m_failureDetail says why; a failed run leaves every earlier file as it was.
void RunAssembly(const std::string& path, CTranslationTarget& target, std::string* fatalText = nullptr,
                 int* fatalLine = nullptr);
