#include "subject.h"

#include <regex>

std::optional<SubmissionSubject> ParseSubject(const std::string& subject) {
  // A subject is at most a few hundred characters, so std::regex's recursion is no concern here.
  static const std::regex kForm(R"(^\s*(.*\S)\s+--\s+(\S*)\s+--(?:\s+(.*?))?\s*$)");
  std::smatch parts;
  if (!std::regex_match(subject, parts, kForm)) return std::nullopt;
  return SubmissionSubject{parts[1].str(), parts[2].str(), parts[3].str()};
}
