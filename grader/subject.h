#pragma once

#include <optional>
#include <string>

/// What Carrowby writes into a submission's subject: `FILE -- PROGRAM -- DISCUSSION`.
struct SubmissionSubject {
  std::string file;  // as the student named it, perhaps with folders
  std::string program;
  std::string discussion;
};

/// Splits a decoded subject; empty when it is not a submission's. The program number is the part
/// between the last two separators (it holds no blank), so a file name may itself hold " -- ".
std::optional<SubmissionSubject> ParseSubject(const std::string& subject);
