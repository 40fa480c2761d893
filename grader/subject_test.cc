/*
 * Checks ParseSubject on a table of short subjects, then on very long ones. Each row gives a
 * subject, whether it should split, and the three parts expected.
 */
#include "subject.h"

#include <gtest/gtest.h>

namespace {

// How Carrowby's subject splits, and what is no submission's subject.
TEST(Subject, SplitsFileProgramAndDiscussion) {
  // The last two separators count, so "p.asm -- 3 -- a -- b" gives the program a. " -- 3 -- 101"
  // is refused because trimming puts its first "--" at the very start, with no blank before it.
  const struct {
    const char* subject;
    bool submission;
    const char* file;
    const char* program;
    const char* discussion;
  } cases[] = {
      {"prog3.asm -- 3 -- 101", true, "prog3.asm", "3", "101"},
      {"  /home/ann/a -- b.asm -- 3 -- 101  ", true, "/home/ann/a -- b.asm", "3", "101"},
      {"p.asm -- 3 -- ", true, "p.asm", "3", ""},
      {"p.asm -- 3 --", true, "p.asm", "3", ""},
      {"p.asm --  -- 101", true, "p.asm", "", "101"},
      {"p.asm -- 3 -- a -- b", true, "p.asm -- 3", "a", "b"},
      {"p--x.asm -- 3 -- 101", true, "p--x.asm", "3", "101"},
      {"p.asm\t--\t3\t--\t101", true, "p.asm", "3", "101"},
      {"When is the exam?", false, "", "", ""},
      {"p.asm -- 3", false, "", "", ""},
      {" -- 3 -- 101", false, "", "", ""},
      {"p.asm -- three days -- 101", false, "", "", ""},
      {"p.asm --3-- 101", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    const std::optional<SubmissionSubject> parts = ParseSubject(c.subject);
    ASSERT_EQ(parts.has_value(), c.submission);
    // A refused subject has no parts to compare; the empty texts in its row only fill the fields.
    if (!parts) continue;
    EXPECT_EQ(parts->file, c.file);
    EXPECT_EQ(parts->program, c.program);
    EXPECT_EQ(parts->discussion, c.discussion);
  }
}

// A hostile subject of a megabyte is judged in one pass, without exhausting the stack.
TEST(Subject, LongSubjectsAreNoDanger) {
  // Hyphens alone never form a separator, as no "--" has a blank before it.
  std::string subject(1 << 20, '-');
  EXPECT_FALSE(ParseSubject(subject).has_value());
  subject = std::string(1 << 20, ' ') + "a -- 1 -- " + std::string(1 << 20, 'x');
  ASSERT_TRUE(ParseSubject(subject).has_value());
  EXPECT_EQ(ParseSubject(subject)->program, "1");
}

}  // namespace
