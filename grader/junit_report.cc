/*
 * Writes the run as JUnit XML: a testsuite for each graded submission and a testcase for each of
 * its tests. Superseded submissions are left out, and so are skipped ones. The suites are
 * collected first, because the root element in front of them carries the totals.
 */
#include <algorithm>

#include "console_text.h"
#include "reports.h"

namespace {

// Serves both attributes and element text, hence the two kinds of quotes. Working in one pass
// keeps the & of an added entity from being escaped again: "<&" becomes "&lt;&amp;".
std::string Xml(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string JunitReport(const GradeRun& run) {
  std::string body;
  size_t tests = 0;
  size_t failures = 0;
  for (const GradeResult& result : run.results) {
    if (result.superseded) continue;
    const Submission& submission = result.submission;
    const std::string suite = ReportText(submission.student) + " program " + ReportText(submission.program);
    size_t suiteFailures = 0;
    std::string cases;
    for (const TestResult& test : result.tests) {
      cases += "    <testcase classname=\"" + Xml(suite) + "\" name=\"" + Xml(ConsoleText(test.name)) + "\"";
      if (test.passed) {
        cases += "/>\n";
        continue;
      }
      ++suiteFailures;
      std::string text = test.detail;
      // Messages are added only when the program did not assemble, at most kMessagesShown of them,
      // and repeated in each failed test.
      for (size_t m = 0; !result.assembled && m < std::min(result.messages.size(), kMessagesShown); ++m) {
        text += "\n" + ReportText(result.messages[m]);
      }
      // The attribute holds the detail alone. The messages go into the element text, where their
      // line breaks survive; in an attribute a parser turns them into spaces.
      cases += ">\n      <failure type=\"" + Xml(test.reason) + "\" message=\"" + Xml(test.detail) + "\">" +
               Xml(text) + "</failure>\n    </testcase>\n";
    }
    // Appended after the loop over the tests, since the opening tag needs the failure count.
    body += "  <testsuite name=\"" + Xml(suite) + "\" tests=\"" + std::to_string(result.tests.size()) +
            "\" failures=\"" + std::to_string(suiteFailures) + "\">\n" +
            "    <properties><property name=\"file\" value=\"" + Xml(ReportText(submission.file)) +
            "\"/><property name=\"points\" value=\"" + std::to_string(result.points) + "/" +
            std::to_string(result.total) + "\"/></properties>\n" + cases + "  </testsuite>\n";
    tests += result.tests.size();
    failures += suiteFailures;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"lc2grade\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\">\n" + body +
         "</testsuites>\n";
}
