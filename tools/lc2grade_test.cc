/*
 * Runs the built lc2grade through the shell and checks its exit status, its two output streams and
 * its report files. Each test first puts test files and submissions into its own folder; Run then
 * starts the tool there, catches its output in files and returns them with the status. One test
 * first sends its submissions as mail through a local SMTP server and grades both mailboxes the
 * server leaves. The progress test goes round Run, since it needs a terminal on stderr.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "deployment_settings.h"
#include "smtp_capture_server.h"
#include "smtp_connection.h"
#include "testing_support.h"
#include "text_file.h"

namespace {

using testing_support::FolderTest;
using testing_support::ReadFile;

// status is the shell's exit status, or -1 when the shell did not exit normally.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class Lc2grade : public FolderTest {
 protected:
  // Runs lc2grade with the arguments, already quoted, in the test's folder.
  ToolRun Run(const std::string& arguments) const {
    // The cd lets tests name files relative to their folder, and those short names come back in
    // the messages. With stderr in a file, lc2grade sees no terminal and draws no bar, so err can
    // be compared exactly.
    const std::string command = "cd " + testing_support::ShellQuoted(dir_) + " && " +
                                testing_support::ShellQuoted(LC2GRADE_PATH) + " " + arguments +
                                " >grade.out 2>grade.err </dev/null";
    // system returns a wait status, not an exit status, so the next line has to unpack it.
    const int result = std::system(command.c_str());
    return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, Read("grade.out"), Read("grade.err")};
  }
};

// EXAMPLES_DIR must be a string literal macro, because it is joined to the path at compile time.
constexpr char kCountdown[] = EXAMPLES_DIR "/grading/countdown.asm";
constexpr char kCountdownTests[] = EXAMPLES_DIR "/grading/countdown.toml";

// Three submissions through Carrowby's SMTP client into a real server, stored by aiosmtpd's Mailbox
// handler (a Maildir) and in an mbox: ann's broken first try, bob's program without the line
// feed (under a subject long enough to be folded), ann's second, right try, which supersedes her
// first.
TEST_F(Lc2grade, GradesWhatCarrowbySentThroughRealMail) {
  SmtpCaptureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  DeploymentSettings deployment = DefaultDeploymentSettings();
  deployment.recipientMailbox = "lc2-submit@example.edu";
  // Read only after Start has succeeded, so that the client is pointed at the running server.
  deployment.port = server.Port();
  deployment.connectTimeoutSeconds = 10;
  deployment.replyTimeoutSeconds = 10;
  std::string right = ReadFile(kCountdown);
  std::string noLineFeed = right;
  // 17 is the length of the text looked for. The changed program writes x00 where a line feed is
  // due. Should the example lose this text, find gives npos and replace throws.
  noLineFeed.replace(noLineFeed.find("NEWLINE .FILL #10"), 17, "NEWLINE .FILL #0");
  // The order counts: ann's right program must come after her broken one to supersede it. The
  // broken one does not assemble because LC-2 has only R0 to R7.
  const struct {
    const char* sender;
    const char* subject;
    std::string source;
  } mails[] = {
      {"ann@example.edu", "countdown.asm -- 2 -- 101", ".ORIG x3000\nADD R8, R0, R0\n.END\n"},
      {"bob@example.edu",
       "/home/bob/courses/eecs100/fall-2026/assignments/program-two/final/count.asm -- 2 -- 102", noLineFeed},
      {"ann@example.edu", "countdown.asm -- 2 -- 101", right},
  };
  // Each mail has a connection of its own. body.asm is written anew each time, so the body is
  // closed before the next round.
  for (const auto& mail : mails) {
    CTextFile body;
    ASSERT_TRUE(body.Open(Write("body.asm", mail.source)));
    CSmtpConnection connection(deployment);
    ASSERT_TRUE(connection.Send("127.0.0.1", mail.sender, deployment.recipientMailbox, mail.subject, body))
        << connection.GetErrorText();
    body.Close();
  }
  // Stopped before the mailboxes are read, so that nothing is still being written to them.
  server.Stop();
  // The long subject went out as RFC 2047 encoded words on folded lines.
  ASSERT_NE(ReadFile(server.MboxPath()).find("=?"), std::string::npos);

  // Ann's valid try stands before her superseded one, which has no test results but still a total
  // of 7 (2+2+1+1+1). Only the last part of bob's long path is left as the file name. Bytes count
  // from 0: after the five digits of 54321 the difference is at byte 5.
  const std::string expected =
      "{\"submissions\": [\n"
      "  {\"student\": \"ann@example.edu\", \"program\": \"2\", \"file\": \"countdown.asm\", \"assembled\": "
      "true, "
      "\"points\": 7, \"total\": 7, \"superseded\": false, \"tests\": ["
      "{\"name\": \"counts down from five\", \"passed\": true, \"points\": 2, \"detail\": \"\"}, "
      "{\"name\": \"counts down from nine\", \"passed\": true, \"points\": 2, \"detail\": \"\"}, "
      "{\"name\": \"one digit\", \"passed\": true, \"points\": 1, \"detail\": \"\"}, "
      "{\"name\": \"nothing to count from zero\", \"passed\": true, \"points\": 1, \"detail\": \"\"}, "
      "{\"name\": \"ends on 1 and a line feed\", \"passed\": true, \"points\": 1, \"detail\": \"\"}]},\n"
      "  {\"student\": \"ann@example.edu\", \"program\": \"2\", \"file\": \"countdown.asm\", \"assembled\": "
      "false, "
      "\"points\": 0, \"total\": 7, \"superseded\": true, \"tests\": []},\n"
      "  {\"student\": \"bob@example.edu\", \"program\": \"2\", \"file\": \"count.asm\", \"assembled\": "
      "true, "
      "\"points\": 0, \"total\": 7, \"superseded\": false, \"tests\": ["
      "{\"name\": \"counts down from five\", \"passed\": false, \"points\": 0, \"detail\": "
      "\"output differs at byte 5: expected \\\"54321\\\\n\\\", got \\\"54321\\\\x00\\\"\"}, "
      "{\"name\": \"counts down from nine\", \"passed\": false, \"points\": 0, \"detail\": "
      "\"output differs at byte 9: expected \\\"987654321\\\\n\\\", got \\\"987654321\\\\x00\\\"\"}, "
      "{\"name\": \"one digit\", \"passed\": false, \"points\": 0, \"detail\": "
      "\"output differs at byte 1: expected \\\"1\\\\n\\\", got \\\"1\\\\x00\\\"\"}, "
      "{\"name\": \"nothing to count from zero\", \"passed\": false, \"points\": 0, \"detail\": "
      "\"output differs at byte 0: expected \\\"\\\\n\\\", got \\\"\\\\x00\\\"\"}, "
      "{\"name\": \"ends on 1 and a line feed\", \"passed\": false, \"points\": 0, \"detail\": "
      "\"output does not match \\\"21\\\\n$\\\", got \\\"321\\\\x00\\\"\"}]}\n"
      "], \"skipped\": []}\n";
  // One expected text serves both mailbox kinds and both thread counts, so the report must not
  // depend on the order in which mails are found or threads finish.
  for (const std::string& source : {server.MaildirPath(), server.MboxPath()}) {
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(source + ", --jobs " + jobs);
      const ToolRun run =
          Run("--jobs " + std::string(jobs) + " --json --csv grades.csv " +
              testing_support::ShellQuoted(kCountdownTests) + " " + testing_support::ShellQuoted(source));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, expected);
      // The gradebook leaves out ann's superseded try, unlike the JSON, and ends its rows with a
      // carriage return and a line feed.
      EXPECT_EQ(Read("grades.csv"),
                "student,program,file,points,total,assembled,verdict\r\n"
                "ann@example.edu,2,countdown.asm,7,7,yes,ok\r\n"
                "bob@example.edu,2,count.asm,0,7,yes,output\r\n");
    }
  }
}

// What a script relies on: the exit status, and the reason on stderr.
TEST_F(Lc2grade, ExitStatuses) {
  // The wrong type is on the file's second line, hence "bad.toml:2" below.
  Write("bad.toml", "[[test]]\noutput = 5\n");
  Write("p.asm", ".ORIG x3000\nHALT\n.END\n");
  // Names program 4, so that "--program 3" contradicts it. The empty test is enough for the file
  // to load.
  Write("other.toml", "program = 4\n[[test]]\n");
  const struct {
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"bad.toml p.asm", 2, "lc2grade: bad.toml:2: output must be a string\n"},
      {"missing.toml p.asm", 2, "lc2grade: missing.toml: cannot be read\n"},
      {"'" + std::string(kCountdownTests) + "' missing.mbox", 3,
       "lc2grade: missing.mbox: No such file or directory\n"},
      {"other.toml", 64, "lc2grade: no source given\n"},
      {"--jobs 0 other.toml p.asm", 64, "lc2grade: --jobs needs a whole number from 1 to 1024\n"},
      {"--program 3 other.toml p.asm", 64, "lc2grade: --program 3, but other.toml grades program 4\n"},
      {"--csv no/such/folder.csv other.toml p.asm", 4, "lc2grade: no/such/folder.csv: cannot be written\n"},
      {"--jobs=2 other.toml p.asm", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Only the first line is compared, since the usage text follows it for status 64. Without a
    // line feed, find gives npos and adding 1 wraps to 0, so the empty stderr of the last case
    // compares as an empty string.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
  }
}

// The lines for the terminal, the examples graded as the README shows them.
TEST_F(Lc2grade, GradesTheExamples) {
  // Covers both ways a student is named in a folder: ann by her subfolder, bob by his file's name.
  std::filesystem::create_directories(dir_ / "class" / "ann");
  std::filesystem::copy_file(kCountdown, dir_ / "class" / "ann" / "countdown.asm");
  // Assembles, but branches to itself for ever without writing, so it fails on output and on how
  // it ends.
  Write("class/bob.asm", ".ORIG x3000\nL BRnzp L\n.END\n");
  const ToolRun run = Run("--junit report.xml '" + std::string(kCountdownTests) + "' class");
  EXPECT_EQ(run.status, 0) << run.err;
  // The mean is taken over both students: (7 + 0) / 2 = 3.5.
  EXPECT_EQ(run.out,
            "ann  2  countdown.asm  7/7  ok\n"
            "bob  2  bob.asm        0/7  output, end\n"
            "2 graded, 1 with every point, 0 superseded, 0 skipped; mean 3.5 of 7 points\n");
  EXPECT_NE(Read("report.xml").find("<testsuite name=\"bob program 2\" tests=\"5\" failures=\"5\">"),
            std::string::npos);
  // Here the source is a single file instead of a folder, and the student's name comes from the
  // file name.
  const ToolRun hello = Run("'" EXAMPLES_DIR "/grading/hello.toml' '" EXAMPLES_DIR "/hello.asm'");
  EXPECT_EQ(hello.out,
            "hello  1  hello.asm  3/3  ok\n1 graded, 1 with every point, 0 superseded, 0 skipped; mean 3.0 "
            "of 3 points\n");
}

// A progress bar on a terminal's stderr, only for a run of more than 20 submissions; stdout keeps
// the report alone.
TEST_F(Lc2grade, DrawsProgressOnlyForLongRunsOnATerminal) {
  Write("t.toml", "[[test]]\n");
  // The two counts lie on either side of the limit, kProgressFrom in lc2grade.cc, and must move
  // with it.
  for (int count : {20, 21}) {
    SCOPED_TRACE(count);
    // Emptied each round, so that the folder holds exactly count submissions whatever the order of
    // the counts.
    std::filesystem::remove_all(dir_ / "class");
    std::filesystem::create_directories(dir_ / "class");
    for (int i = 0; i < count; ++i)
      Write("class/s" + std::to_string(i) + ".asm", ".ORIG x3000\nHALT\n.END\n");
    // script(1) gives the program a terminal; its stdout still goes to a file.
    const std::string command = "cd " + testing_support::ShellQuoted(dir_) +
                                " && script -qec \"'" LC2GRADE_PATH
                                "' t.toml class >grade.out\" /dev/null >terminal.txt 2>&1 </dev/null";
    // With -e, script returns the status of the command it ran, so this also fails when lc2grade
    // does.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Looks for the last bar, such as "] 21/21". It can still be found after being erased, because
    // the file keeps the bytes sent to the terminal, not what the screen shows.
    const bool drawn =
        Read("terminal.txt").find("] " + std::to_string(count) + "/" + std::to_string(count)) !=
        std::string::npos;
    EXPECT_EQ(drawn, count > 20) << Read("terminal.txt");
    // The bar opens with '[', which the report for these files does not contain.
    EXPECT_EQ(Read("grade.out").find('['), std::string::npos);
  }
}

}  // namespace
