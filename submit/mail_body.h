#pragma once

#include <cstddef>
#include <string>

#include "text_file.h"

/// The longest body line that may go out, without its line end (RFC 5321 §4.5.3.1.6).
constexpr size_t kMailLineLimit = 998;

/// A source file made ready for the DATA step.
struct MailBody {
  std::string data;         // every line with CR LF, a leading period doubled, a lone CR and bytes
                            // >= 0x80 as blanks
  size_t overlongLine = 0;  // the number (from 1) of the first line over kMailLineLimit; 0 when none
  int readError = 0;        // the errno of a failed read; 0 when the file was read to its end
};

/// Reads `file` to its end. A line over the limit is reported, never cut: a cut line would change
/// the student's program.
MailBody ReadMailBody(CTextFile& file);
