#pragma once

#include <string>
#include <vector>

/// What lc2grade's command line asks for.
struct GradeOptions {
  unsigned jobs = 0;  // 0: one thread per core
  bool json = false;
  std::string junitFile;
  std::string csvFile;
  std::string program;
  bool help = false;
  bool version = false;
  std::string testsFile;
  std::vector<std::string> sources;
};

/// Reads `lc2grade [--jobs N] [--json] [--junit FILE] [--csv FILE] [--program P] TESTS SOURCE...`,
/// `--help` or `--version`; options may also be written `--jobs=N`, and `--` ends them. False with
/// `error` set when the line is none of these.
bool ParseGradeOptions(int argc, char** argv, GradeOptions& options, std::string& error);
