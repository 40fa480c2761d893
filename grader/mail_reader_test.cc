/*
 * Writes small mails and folders to disk, has the readers take them in, and checks what lands in
 * the collection. MailShapes wraps one mail at a time in an mbox and calls ReadMbox itself.
 * Sources goes through ReadSource, so its tests also cover how a path is told to be an mbox, a
 * Maildir, a single mail, a program file or a plain folder. A mail ends up either in submissions
 * or in skipped; a false return with the error set is kept for a source that cannot be read.
 */
#include "mail_reader.h"

#include <gtest/gtest.h>

#include "source_reader.h"
#include "testing_support.h"

namespace {

using testing_support::FolderTest;

// One mail of an mbox and what the grader takes from it: a submission, or a skip with its reason.
struct MailShape {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  const char* mail;  // headers, a blank line, the body; after the mbox's From line
  // This and the next four are the expected values; a case that expects a skip leaves them empty,
  // and they are not compared then.
  const char* student;
  const char* program;
  const char* file;
  const char* discussion;
  // Expected bytes, one for each LC-2 character: ü is the single byte FC even where the mail is
  // UTF-8. In the base64 case the literal is split after \xDF, since a hex escape would take the e
  // that follows as one more digit.
  const char* source;
  // Must be an empty string rather than null for a submission: the test reads its first character
  // to choose which half of the checks to run.
  const char* skipped;  // the reason, when the mail is no submission
};

class MailShapes : public FolderTest, public ::testing::WithParamInterface<MailShape> {};

TEST_P(MailShapes, GiveTheSubmissionAsSent) {
  const MailShape& shape = GetParam();
  // MAILER-DAEMON in the envelope line must not count as a sender: the no_sender case has this
  // line before it and is still expected to be skipped.
  const std::string path =
      Write("mbox", std::string("From MAILER-DAEMON Fri Dec 18 19:00:00 2026\n") + shape.mail);
  Collection collection;
  std::string error;
  ASSERT_TRUE(ReadMbox(path, collection, error)) << error;
  if (*shape.skipped) {
    ASSERT_EQ(collection.skipped.size(), 1u);
    EXPECT_EQ(collection.skipped[0].source, path + " #1");
    EXPECT_EQ(collection.skipped[0].reason, shape.skipped);
    EXPECT_TRUE(collection.submissions.empty());
    return;
  }
  ASSERT_EQ(collection.submissions.size(), 1u);
  EXPECT_TRUE(collection.skipped.empty());
  const Submission& submission = collection.submissions[0];
  EXPECT_EQ(submission.student, shape.student);
  EXPECT_EQ(submission.program, shape.program);
  EXPECT_EQ(submission.file, shape.file);
  EXPECT_EQ(submission.discussion, shape.discussion);
  EXPECT_EQ(submission.source, shape.source);
}

// The subject in encoded_folded_subject shows only one separator as it stands, so it must be
// unfolded and decoded before it is split. In latin1_quoted_printable the = at the line end joins
// the two lines into one. The multipart case passes over the image part and expects no line break
// after x3000, because the break before a boundary belongs to the boundary and not to the part.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailShapes,
    ::testing::Values(
        // What Carrowby sends today: no From, the envelope sender as the server recorded it.
        MailShape{"carrowby_plain",
                  "X-MailFrom: ann@Example.EDU\nTo: grader@example.edu\nSubject: prog3.asm -- 3 -- 101\n\n"
                  ".ORIG x3000\nHALT\n.END\n",
                  "ann@example.edu", "3", "prog3.asm", "101", ".ORIG x3000\nHALT\n.END\n", ""},
        MailShape{"from_header_wins",
                  "From: Ann <ann@example.edu>\nReturn-Path: <bounce@example.edu>\nSubject: /home/ann/p.asm "
                  "-- 3 -- "
                  "101\n\nX\n",
                  "ann@example.edu", "3", "p.asm", "101", "X\n", ""},
        MailShape{"encoded_folded_subject",
                  "From: ann@example.edu\nSubject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe.asm?= -- 4\n "
                  "=?UTF-8?B?LS0gTcO8bmNoZW4=?=\n\nX\n",
                  "ann@example.edu", "4", "Grüße.asm", "München", "X\n", ""},
        // Source bytes are LC-2 characters: a Latin-1 body keeps its bytes, whatever the encoding.
        MailShape{
            "latin1_quoted_printable",
            "From: ann@example.edu\nSubject: p.asm -- 1 -- 2\nMIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n"
            "S .STRINGZ \"=FC=DF\" ; a long line =\nwrapped\n",
            "ann@example.edu", "1", "p.asm", "2", "S .STRINGZ \"\xFC\xDF\" ; a long line wrapped\n", ""},
        MailShape{"utf8_base64",
                  "From: ann@example.edu\nSubject: p.asm -- 1 -- 2\nMIME-Version: 1.0\n"
                  "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                  "OyBHcsO8w59lCg==\n",
                  "ann@example.edu", "1", "p.asm", "2",
                  "; Gr\xFC\xDF"
                  "e\n",
                  ""},
        MailShape{
            "multipart_takes_the_text_part",
            "From: ann@example.edu\nSubject: p.asm -- 1 -- 2\nMIME-Version: 1.0\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: image/png\n\nPNG\n--b\n"
            "Content-Type: text/plain\n\n.ORIG x3000\n--b--\n",
            "ann@example.edu", "1", "p.asm", "2", ".ORIG x3000", ""},
        MailShape{"empty_discussion", "From: ann@example.edu\nSubject: p.asm -- 7 -- \n\nX\n",
                  "ann@example.edu", "7", "p.asm", "", "X\n", ""},
        MailShape{"not_a_submission", "From: ann@example.edu\nSubject: When is the exam?\n\nHi\n", "", "", "",
                  "", "", "the subject is not FILE -- PROGRAM -- DISCUSSION: When is the exam?"},
        MailShape{"no_subject", "From: ann@example.edu\n\nHi\n", "", "", "", "", "",
                  "the mail has no subject"},
        MailShape{"no_sender", "Subject: p.asm -- 1 -- 2\n\nX\n", "", "", "", "", "",
                  "the mail names no sender"},
        MailShape{
            "no_text_part",
            "From: ann@example.edu\nSubject: p.asm -- 1 -- 2\nContent-Type: application/octet-stream\n\nX\n",
            "", "", "", "", "", "the mail has no text/plain part"}),
    [](const ::testing::TestParamInfo<MailShape>& info) { return std::string(info.param.name); });

class Sources : public FolderTest {};

// Every message of an mbox, in order, each with its number; the envelope line names the sender
// when nothing else does.
TEST_F(Sources, ReadsEveryMailOfAnMbox) {
  // No mail here has a From header, so bob and carl can come only from the envelope lines. The
  // second mail is no submission but still takes its number, which is why the origin of carl's
  // ends in #3.
  const std::string path =
      Write("mbox",
            "From bob@example.edu Fri Dec 18 19:00:00 2026\nSubject: a.asm -- 1 -- 9\n\nA\n\n"
            "From MAILER-DAEMON Fri Dec 18 19:01:00 2026\nSubject: hello\n\nB\n\n"
            "From carl@example.edu Fri Dec 18 19:02:00 2026\nSubject: c.asm -- 2 -- 9\n"
            "Date: Fri, 18 Dec 2026 20:02:00 +0100\n\nC\n");
  Collection collection;
  std::string error;
  ASSERT_TRUE(ReadSource(path, collection, error)) << error;
  ASSERT_EQ(collection.submissions.size(), 2u);
  EXPECT_EQ(collection.submissions[0].student, "bob@example.edu");
  EXPECT_EQ(collection.submissions[0].origin, path + " #1");
  // The time in the envelope line does not stand in for a missing Date header.
  EXPECT_FALSE(collection.submissions[0].date.has_value());
  EXPECT_EQ(collection.submissions[1].student, "carl@example.edu");
  EXPECT_EQ(collection.submissions[1].origin, path + " #3");
  EXPECT_EQ(collection.submissions[1].date, 1797620520);  // 19:02 UTC
  ASSERT_EQ(collection.skipped.size(), 1u);
  EXPECT_EQ(collection.skipped[0].source, path + " #2");
}

// A folder is walked for programs: the first folder under it names the student.
TEST_F(Sources, WalksAFolder) {
  std::filesystem::create_directories(dir_ / "class" / "ann" / "deep");
  std::filesystem::create_directories(dir_ / "class" / "bob");
  // One file for each rule: ann owns p.asm however deep it lies, .HEX counts in capitals,
  // notes.txt is passed over, and carl.bin, lying in class itself, takes its student from its own
  // name.
  Write("class/ann/deep/p.asm", "A");
  Write("class/bob/p.HEX", "B");
  Write("class/bob/notes.txt", "not a program");
  Write("class/carl.bin", "C");
  Collection collection;
  std::string error;
  ASSERT_TRUE(ReadSource(Path("class"), collection, error)) << error;
  // The fixed indexes below rely on ReadFolder sorting the paths: ann/deep/p.asm, bob/p.HEX,
  // carl.bin.
  ASSERT_EQ(collection.submissions.size(), 3u);
  EXPECT_EQ(collection.submissions[0].student, "ann");
  EXPECT_EQ(collection.submissions[0].file, "p.asm");
  EXPECT_EQ(collection.submissions[0].source, "A");
  EXPECT_EQ(collection.submissions[1].student, "bob");
  EXPECT_EQ(collection.submissions[1].file, "p.HEX");
  EXPECT_EQ(collection.submissions[2].student, "carl");
  EXPECT_EQ(collection.submissions[2].program, "");
}

TEST_F(Sources, ReadsAMaildirAndSingleMails) {
  // The presence of both cur and new makes ReadSource treat md as a Maildir; without either one it
  // would be walked for program files and give nothing.
  for (const char* folder : {"md/cur", "md/new", "md/tmp"})
    std::filesystem::create_directories(dir_ / folder);
  Write("md/new/1.host", "From: ann@example.edu\nSubject: a.asm -- 1 -- 9\n\nA\n");
  Write("md/cur/2.host:2,S", "From: bob@example.edu\nSubject: b.asm -- 1 -- 9\n\nB\n");
  // Has no program extension and starts with "From:" rather than "From" and a blank, so it is read
  // as one mail and not as an mbox.
  Write("one.eml", "From: carl@example.edu\nSubject: c.asm -- 1 -- 9\n\nC\n");
  Collection collection;
  std::string error;
  ASSERT_TRUE(ReadSource(Path("md"), collection, error)) << error;
  // The second call adds to the collection the first one filled, so carl follows the two mails of
  // the Maildir.
  ASSERT_TRUE(ReadSource(Path("one.eml"), collection, error)) << error;
  ASSERT_EQ(collection.submissions.size(), 3u);
  EXPECT_EQ(collection.submissions[0].student, "ann@example.edu");
  EXPECT_EQ(collection.submissions[1].student, "bob@example.edu");
  EXPECT_EQ(collection.submissions[2].student, "carl@example.edu");
}

TEST_F(Sources, ReportsAMissingSource) {
  Collection collection;
  std::string error;
  EXPECT_FALSE(ReadSource(Path("missing"), collection, error));
  // This is the system's own message for the failed status call; the wording "no such file or
  // folder" in ReadSource is used only when that call reports no error.
  EXPECT_EQ(error, Path("missing") + ": No such file or directory");
}

TEST_F(Sources, ReportsAnUnreadableFile) {
  Collection collection;
  std::string error;
  // The .asm extension sends the file straight to AddProgramFile, so the error comes from opening
  // it and no mail reader is involved.
  const std::string locked = Write("locked.asm", "A");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  if (ReadSource(locked, collection, error)) GTEST_SKIP() << "running as root: permissions do not bind";
  EXPECT_EQ(error, locked + ": cannot be read");
}

}  // namespace
