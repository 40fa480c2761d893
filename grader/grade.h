#pragma once

#include <string>
#include <vector>

#include "submission.h"
#include "test_file.h"

/// Console output kept per test; a program that writes more is stopped and fails the test.
constexpr size_t kOutputCap = 1 << 20;

/// The outcome of one test on one submission.
struct TestResult {
  std::string name;
  bool passed = false;
  int points = 0;      // earned
  std::string reason;  // a word for what failed ("output", "step limit", ...); empty when passed
  std::string detail;  // the first difference, expected against got, control bytes escaped
};

/// A submission and what grading it gave.
struct GradeResult {
  Submission submission;
  bool superseded = false;  // a later one of the same student and program is graded instead
  bool assembled = false;
  std::vector<std::string> messages;  // the assembler's or converter's, as they were listed
  int points = 0;
  int total = 0;
  std::vector<TestResult> tests;

  /// The words for what failed, in test order, each once: "ok" when nothing did.
  std::string Verdict() const;
};

/// Assembles (or converts) the submission in a private temporary folder, which is removed after,
/// and runs every test on a fresh machine with our OS. Safe to call on several threads at once.
GradeResult GradeSubmission(const Submission& submission, const TestFile& tests);
