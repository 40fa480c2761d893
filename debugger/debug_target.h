#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "assemble_in_memory.h"

/// A program brought up to date for running: the bytes of its object file and, for an assembly
/// source, the words, symbols and statement lines of the assembly that wrote that file.
struct DebugProgram {
  std::vector<uint8_t> object;
  AssembledProgram assembled;
};

/// What the debugger needs from the document it runs.
class CDebugTarget {
 public:
  virtual ~CDebugTarget() = default;
  /// Whether the document is one a program comes from: assembly (.asm), base 2 (.bin) or base 16 (.hex).
  virtual bool CanRun() const = 0;
  /// The document's file; a program loaded from another file is not the document's to go on with.
  virtual QString SourcePath() const = 0;
  /// Saves and translates the document as the translate commands do, when its object file is not up
  /// to date, with their messages in the pane. Nothing when that fails or reports errors.
  virtual std::optional<DebugProgram> BuildProgram() = 0;
};
