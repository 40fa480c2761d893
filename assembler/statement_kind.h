#pragma once

/// What a statement is: the token code of the mnemonic that names it. 0 marks a statement that
/// failed to parse; it keeps its place and one word but is never encoded.
enum class StatementKind : int {
  None = 0,
  ADD = 260,
  AND = 261,
  BR = 262,
  JMP = 265,   // JMP and JSR, told apart by the link bit in flag
  JMPR = 267,  // JMPR and JSRR
  LD = 268,
  LDI = 269,
  LDR = 270,
  LEA = 271,
  NOT = 272,
  RET = 273,
  RTI = 274,
  ST = 275,
  STI = 276,
  STR = 277,
  TRAP = 278,
  ORIG = 285,
  FILL = 287,
  BLKW = 288,
  STRINGZ = 289,
};
