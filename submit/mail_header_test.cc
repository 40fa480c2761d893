#include "mail_header.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace {

// Guards the subject field: short ASCII as before, anything else as encoded words that never split
// a character, on lines a server keeps whole.
TEST(MailHeader, SubjectField) {
  struct SubjectCase {
    const char* name;
    std::string subject;
    std::string field;
  } const cases[] = {
      {"short ASCII as it was", "p1.asm -- 1 -- 002 - Ames", "Subject:p1.asm -- 1 -- 002 - Ames\r\n"},
      {"78 ASCII characters stay plain", std::string(78, 's'), "Subject:" + std::string(78, 's') + "\r\n"},
      {"control bytes become blanks", "a\r\nBcc: b\x7f\t", "Subject:a  Bcc: b  \r\n"},
      {"79 ASCII characters fold into three words", std::string(79, 's'),
       "Subject: =?UTF-8?B?c3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nz?=\r\n"
       " =?UTF-8?B?c3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nzc3Nz?=\r\n"
       " =?UTF-8?B?c3Nzc3Nzc3Nzc3Nzcw==?=\r\n"},
      {"a character is never split",
       "x" +
           [] {
             std::string euros;
             for (int i = 0; i < 11; ++i) euros += "\xe2\x82\xac";
             return euros;
           }(),
       "Subject: =?UTF-8?B?eOKCrOKCrOKCrOKCrOKCrOKCrOKCrOKCrOKCrOKCrA==?=\r\n =?UTF-8?B?4oKs?=\r\n"},
      {"bytes that are not UTF-8 go as Latin-1", "caf\xe9.asm", "Subject: =?ISO-8859-1?B?Y2Fm6S5hc20=?=\r\n"},
      {"an overlong UTF-8 form is not UTF-8", "\xc0\xaf", "Subject: =?ISO-8859-1?B?wK8=?=\r\n"},
  };
  for (const SubjectCase& subject : cases) {
    SCOPED_TRACE(subject.name);
    EXPECT_EQ(SubjectField(subject.subject), subject.field);
  }
}

// Guards the date: RFC 5322 names whatever the locale, local time, and the zone's offset with its sign.
TEST(MailHeader, DateInLocalTimeWithOffset) {
  const char* saved = getenv("TZ");
  const std::optional<std::string> savedZone = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct DateCase {
    const char* zone;
    std::time_t when;
    const char* date;
  } const cases[] = {
      {"UTC0", 0, "Thu, 1 Jan 1970 00:00:00 +0000"},
      {"EST5", 0, "Wed, 31 Dec 1969 19:00:00 -0500"},
      {"IST-5:30", 1797620970, "Sat, 19 Dec 2026 00:39:30 +0530"},
      {"NST3:30", 1797620970, "Fri, 18 Dec 2026 15:39:30 -0330"},
  };
  for (const DateCase& date : cases) {
    SCOPED_TRACE(date.zone);
    setenv("TZ", date.zone, 1);
    tzset();
    EXPECT_EQ(MailDate(date.when), date.date);
  }
  if (savedZone) {
    setenv("TZ", savedZone->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Guards the message id: unique for two mails of one second, and in the sender's domain.
TEST(MailHeader, MessageIdIsUniqueInTheSendersDomain) {
  const std::string first = NewMessageId(1797620970, "jdoe@eecs.example.edu");
  const std::string second = NewMessageId(1797620970, "jdoe@eecs.example.edu");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with("1797620970.")) << first;
  EXPECT_TRUE(first.ends_with("@eecs.example.edu")) << first;
  EXPECT_TRUE(NewMessageId(0, "jdoe").ends_with("@localhost"));
}

}  // namespace
