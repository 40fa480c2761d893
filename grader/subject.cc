#include "subject.h"

#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Where the last "--" standing between blanks (or at the end) begins in `text`, or npos. A scan
// from the end rather than a regular expression: a subject is untrusted and may be very long.
size_t LastSeparator(std::string_view text) {
  for (size_t at = text.rfind("--"); at != std::string_view::npos && at > 0; at = text.rfind("--", at - 1)) {
    const bool blankBefore = IsBlank(text[at - 1]);
    const bool blankAfter = at + 2 == text.size() || IsBlank(text[at + 2]);
    if (blankBefore && blankAfter) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<SubmissionSubject> ParseSubject(const std::string& subject) {
  const std::string_view whole = Trimmed(subject);
  const size_t second = LastSeparator(whole);
  if (second == std::string_view::npos) return std::nullopt;
  const size_t first = LastSeparator(whole.substr(0, second));
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view file = Trimmed(whole.substr(0, first));
  const std::string_view program = Trimmed(whole.substr(first + 2, second - first - 2));
  if (file.empty() || program.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  return SubmissionSubject{std::string(file), std::string(program),
                           std::string(Trimmed(whole.substr(second + 2)))};
}
