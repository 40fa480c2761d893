#pragma once

#include <ctime>
#include <string>

/// What the header block of one submission says.
struct MailHeaderFields {
  std::string to;         // the course mailbox
  std::string from;       // the student's address
  std::string subject;    // any bytes; control bytes become blanks
  std::time_t date = 0;   // written in local time with its offset
  std::string messageId;  // without the angle brackets
};

/// The header block, each line ending in CR LF, and the blank line that ends it.
std::string MailHeaderBlock(const MailHeaderFields& fields);

/// The "Subject:" field with its line end: as given when it is short ASCII, else RFC 2047 encoded
/// words folded onto lines of at most 78 characters, so that no server cuts or mangles it.
std::string SubjectField(const std::string& subject);

/// An RFC 5322 date-time of `when` in local time, e.g. "Fri, 18 Dec 2026 19:09:30 +0100".
std::string MailDate(std::time_t when);

/// A fresh message id: the time, the process, random bits, and the domain of `sender`.
std::string NewMessageId(std::time_t when, const std::string& sender);
