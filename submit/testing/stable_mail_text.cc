/*
 * Swaps header fields that differ from run to run for fixed placeholders, using regular
 * expressions that match whole CRLF-ended lines.
 */
#include "stable_mail_text.h"

#include <regex>

std::string StableMailText(const std::string& text) {
  static const std::regex date(
      "\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9][0-9]? "
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [+-][0-9]{4}\r\n");
  static const std::regex id("\r\nMessage-ID: <[0-9]+\\.[0-9]+\\.[0-9a-f]{16}@[a-z.]+>\r\n");
  // The date pass puts its closing CRLF back, so a Message-ID right below still finds the CRLF it
  // must follow.
  return std::regex_replace(std::regex_replace(text, date, "\r\nDate: <date>\r\n"), id,
                            "\r\nMessage-ID: <id>\r\n");
}

std::string WithSubjectMarked(const std::string& text) {
  static const std::regex subject("\r\nSubject:[^\r]*\r\n( [^\r]*\r\n)*");
  return std::regex_replace(text, subject, "\r\nSubject: <subject>\r\n",
                            std::regex_constants::format_first_only);
}
