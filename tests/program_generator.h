#pragma once

#include <cstdint>
#include <string>

/// A generated LC-2 source that assembles without errors (a page-spill warning allowed).
struct GeneratedProgram {
  std::string source;
  int words;    // words of the program after the origin word
  bool spills;  // starts near the end of a page, so the page-spill warning may come
};

/// Builds the clean program of `seed`: every statement kind and spelling the grammar accepts, with
/// labels, comments, blank lines, optional commas, mixed case and either line end.
GeneratedProgram GenerateCleanProgram(uint32_t seed);
