/*
 * Keeps one compiled expression and a flag that says whether it exists. Search finds nothing until
 * Compile has succeeded, and the flag also decides what gets freed.
 */
#include "output_regex.h"

COutputRegex::~COutputRegex() {
  if (m_compiled) regfree(&m_regex);
}

bool COutputRegex::Compile(const std::string& pattern, std::string& error) {
  if (m_compiled) regfree(&m_regex);
  const int code = regcomp(&m_regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB);
  m_compiled = code == 0;
  if (!m_compiled) {
    char reason[256];
    regerror(code, &m_regex, reason, sizeof reason);
    error = reason;
  }
  return m_compiled;
}

bool COutputRegex::Search(const std::string& text) const {
  if (!m_compiled) return false;
  // REG_STARTEND: the whole output is the subject, NUL bytes and all.
  regmatch_t range[1];
  // An input here, not a result: REG_NOSUB asks for no match positions.
  range[0].rm_so = 0;
  range[0].rm_eo = static_cast<regoff_t>(text.size());
  return regexec(&m_regex, text.c_str(), 1, range, REG_STARTEND) == 0;
}
