/*
 * Runs the four reports over one hand-built grading run and compares their text, mostly character
 * by character. The run holds three results for program 3 (one graded with a failed test, an older
 * superseded copy of it, and one that does not assemble) and one skipped source. The expected
 * counts follow from that: three results, two of them graded.
 */
#include "reports.h"

#include <gtest/gtest.h>

namespace {

// A run as grading leaves it, with texts a student controls: a terminal escape in the sender, a
// line break in the file name, a formula for a spreadsheet.
GradeRun HostileRun() {
  GradeRun run;
  GradeResult passed;
  passed.submission.student = "ann\x1b]0;owned\x07@example.edu";
  passed.submission.program = "3";
  passed.submission.file = "a\nb.asm";
  passed.assembled = true;
  passed.points = 2;
  passed.total = 3;
  // The second detail already holds \x1B as four plain characters, so the reports must not turn it
  // back into a control byte.
  passed.tests = {{"counts", true, 2, "", ""}, {"ends", false, 0, "output", "expected \"1\", got \"\\x1B\""}};
  GradeResult broken;
  broken.submission.student = "=HYPERLINK(\"x\")";
  broken.submission.program = "3";
  broken.submission.file = "b.asm";
  broken.total = 3;
  broken.messages = {"Line 2: Register 9 does not exist"};
  broken.tests = {{"counts", false, 0, "does not assemble", "the program does not assemble"}};
  // Copied before broken is filled and then stripped of points and tests, so any report that
  // counted it would show a wrong mean or number of tests.
  GradeResult old = passed;
  old.superseded = true;
  old.points = 0;
  old.tests.clear();
  run.results = {passed, old, broken};
  run.skipped = {{"mbox #4", "the subject is not FILE -- PROGRAM -- DISCUSSION: \x1b[31mhi"}};
  return run;
}

// No report carries a control byte from a submission, line ends of its own syntax aside.
TEST(Reports, EscapeControlBytesEverywhere) {
  const GradeRun run = HostileRun();
  for (const std::string& report : {TerminalReport(run), JsonReport(run), JunitReport(run), CsvReport(run)}) {
    for (char c : report) {
      // Where char is signed, a byte from 0x80 up would be negative and fail the comparison
      // without this cast.
      const auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(code >= 0x20 || c == '\n' || c == '\r') << "byte " << int(code) << " in\n" << report;
    }
  }
}

TEST(Reports, TerminalListsEachSubmissionAndSums) {
  // Columns are as wide as their longest escaped text: the first sender takes 31 characters, so
  // the formula with its 15 gets 16 blanks and then the gap of two. The mean is (2 + 0) / 2 = 1.0,
  // the superseded result left out.
  EXPECT_EQ(TerminalReport(HostileRun()),
            "ann\\x1B]0;owned\\x07@example.edu  3  a\\x0Ab.asm  2/3  output\n"
            "ann\\x1B]0;owned\\x07@example.edu  3  a\\x0Ab.asm  0/3  superseded\n"
            "=HYPERLINK(\"x\")                  3  b.asm       0/3  does not assemble\n"
            "    Line 2: Register 9 does not exist\n"
            "skipped mbox #4: the subject is not FILE -- PROGRAM -- DISCUSSION: \\x1B[31mhi\n"
            "2 graded, 0 with every point, 1 superseded, 1 skipped; mean 1.0 of 3 points\n");
}

TEST(Reports, JsonHasTheFieldsOfEverySubmission) {
  const std::string json = JsonReport(HostileRun());
  // Two escapes lie on top of each other: the line break in the file name becomes \x0A, then JSON
  // doubles the backslash. A JSON parser therefore gets back the visible text \x0A and not a line
  // break.
  EXPECT_NE(
      json.find(
          "{\"student\": \"ann\\\\x1B]0;owned\\\\x07@example.edu\", \"program\": \"3\", \"file\": "
          "\"a\\\\x0Ab.asm\", \"assembled\": true, \"points\": 2, \"total\": 3, \"superseded\": false, "
          "\"tests\": [{\"name\": \"counts\", \"passed\": true, \"points\": 2, \"detail\": \"\"}, {\"name\": "
          "\"ends\", \"passed\": false, \"points\": 0, \"detail\": \"expected \\\"1\\\", got "
          "\\\"\\\\x1B\\\"\"}]}"),
      std::string::npos)
      << json;
  // Unlike the CSV and JUnit reports, JSON keeps the superseded result and marks it.
  EXPECT_NE(json.find("\"superseded\": true, \"tests\": []}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"skipped\": [\n  {\"source\": \"mbox #4\", \"reason\": "), std::string::npos) << json;
}

// A gradebook row per graded student and program; a cell a spreadsheet would run as a formula is
// defused, and quotes are doubled.
TEST(Reports, CsvIsAGradebook) {
  EXPECT_EQ(CsvReport(HostileRun()),
            "student,program,file,points,total,assembled,verdict\r\n"
            "ann\\x1B]0;owned\\x07@example.edu,3,a\\x0Ab.asm,2,3,yes,output\r\n"
            "\"'=HYPERLINK(\"\"x\"\")\",3,b.asm,0,3,no,does not assemble\r\n");
}

TEST(Reports, JunitHasASuitePerGradedSubmission) {
  const std::string xml = JunitReport(HostileRun());
  // Two tests of the first result and one of the broken one make 3; "ends" and the broken "counts"
  // are the 2 failures.
  EXPECT_NE(xml.find("<testsuites name=\"lc2grade\" tests=\"3\" failures=\"2\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<failure type=\"output\" message=\"expected &quot;1&quot;, got &quot;\\x1B&quot;\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("the program does not assemble\nLine 2: Register 9 does not exist</failure>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("superseded"), std::string::npos);
}

}  // namespace
