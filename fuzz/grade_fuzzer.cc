// lc2grade's reading of untrusted mail on arbitrary bytes: the file as a mailbox or one mail, every
// submission found graded against a one-test file, and every report of the run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "grade_all.h"
#include "reports.h"
#include "source_reader.h"

namespace {

const TestFile& Tests() {
  static const TestFile tests = [] {
    TestFile file;
    std::string error;
    FuzzRequire(ParseTestFile("max_steps = 2000\n[[test]]\ninput = \"5\"\noutput_regex = \"5\"\n", "t.toml", file,
                              error),
                "the fuzzer's test file is refused");
    return file;
  }();
  return tests;
}

// A report holds no control byte but the line ends of its own syntax.
void RequireNoControlBytes(const std::string& report) {
  for (char c : report) {
    const auto code = static_cast<unsigned char>(c);
    FuzzRequire(code >= 0x20 || c == '\n' || c == '\r', "a control byte reached a report");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/mailbox";
  WriteFuzzFile(path, data, size);
  Collection collection;
  std::string error;
  FuzzRequire(ReadSource(path, collection, error), "a readable file was refused");
  const size_t found = collection.submissions.size() + collection.skipped.size();
  const GradeRun run = GradeAll(std::move(collection), Tests(), "", 1);
  FuzzRequire(run.results.size() + run.skipped.size() == found, "a submission was lost");
  for (const GradeResult& result : run.results) {
    FuzzRequire(result.points >= 0 && result.points <= result.total, "points outside 0 to the total");
    FuzzRequire(result.superseded || result.tests.size() == 1, "a graded submission lacks its test");
  }
  RequireNoControlBytes(TerminalReport(run));
  RequireNoControlBytes(JsonReport(run));
  RequireNoControlBytes(JunitReport(run));
  RequireNoControlBytes(CsvReport(run));
  return 0;
}
