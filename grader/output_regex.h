#pragma once

#include <regex.h>

#include <string>

/// A POSIX extended regular expression over console bytes, searched anywhere in the output. POSIX
/// rather than std::regex: glibc's matcher does not recurse per character, so a megabyte of output
/// cannot exhaust a thread's stack.
class COutputRegex {
 public:
  COutputRegex() = default;
  ~COutputRegex();
  COutputRegex(const COutputRegex&) = delete;
  COutputRegex& operator=(const COutputRegex&) = delete;

  /// False with `error` set to the matcher's reason when `pattern` is no valid expression.
  bool Compile(const std::string& pattern, std::string& error);
  /// True when the expression matches somewhere in `text`, NUL bytes included.
  bool Search(const std::string& text) const;

 private:
  regex_t m_regex{};
  bool m_compiled = false;
};
