/*
 * Runs GradeAll on small collections built in memory and checks which submissions are graded, how
 * the results are ordered, what is skipped and how progress is reported. The tests share two
 * programs that differ in one letter, so the points show which source was really graded. Thread
 * counts vary from one to eight, and the expected values must hold for each of them.
 */
#include "grade_all.h"

#include <gtest/gtest.h>

#include "reports.h"

namespace {

// Passes the test of PrintsA() for 2 points; kPrintsB prints another letter and earns 0.
constexpr char kPrintsA[] = ".ORIG x3000\nLD R0, C\nOUT\nHALT\nC .FILL x41\n.END\n";
constexpr char kPrintsB[] = ".ORIG x3000\nLD R0, C\nOUT\nHALT\nC .FILL x42\n.END\n";

TestFile PrintsA() {
  TestFile tests;
  std::string error;
  // EXPECT rather than ASSERT, since ASSERT returns from the function without a value and so does
  // not compile in one that returns a TestFile.
  EXPECT_TRUE(
      ParseTestFile("[[test]]\nname = \"prints A\"\noutput = \"A\"\npoints = 2\n", "t.toml", tests, error));
  return tests;
}

// Without a date the submission stays undated, and the order of adding decides between it and
// other undated ones. The origin, such as "bob 4", is what a skipped entry shows as its source.
Submission Make(const std::string& student, const std::string& program, const char* source,
                std::optional<int64_t> date = std::nullopt) {
  Submission submission;
  submission.student = student;
  submission.program = program;
  submission.file = "p.asm";
  submission.source = source;
  submission.origin = student + " " + program;
  submission.date = date;
  return submission;
}

// Of one student's submissions of a program the latest by Date is graded, whatever the order of
// arrival; without dates the one read last.
TEST(GradeAll, GradesTheLatestAndListsTheOthersAsSuperseded) {
  Collection collection;
  collection.Add(Make("ann", "1", kPrintsA, 2000));
  collection.Add(Make("ann", "1", kPrintsB, 1000));  // older, though read later
  collection.Add(Make("bob", "1", kPrintsA));
  // Neither of bob's has a date, so this second one is graded and earns 0, although the first
  // would have passed.
  collection.Add(Make("bob", "1", kPrintsB));
  collection.Add(Make("ann", "2", kPrintsB, 500));
  const GradeRun run = GradeAll(std::move(collection), PrintsA(), "", 2);
  ASSERT_EQ(run.results.size(), 5u);
  std::vector<std::tuple<std::string, std::string, bool, int>> seen;
  for (const GradeResult& result : run.results) {
    seen.emplace_back(result.submission.student, result.submission.program, result.superseded, result.points);
  }
  // Ann's program 1 earns 2 points because the source dated 2000 was graded. Superseded entries
  // keep 0 points, since no test was run on them.
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::string, bool, int>>{{"ann", "1", false, 2},
                                                                                {"ann", "1", true, 0},
                                                                                {"ann", "2", false, 0},
                                                                                {"bob", "1", false, 0},
                                                                                {"bob", "1", true, 0}}));
  // A superseded entry still carries its own source: here the one dated 1000.
  EXPECT_EQ(run.results[1].submission.source, kPrintsB);
  EXPECT_TRUE(run.results[1].tests.empty());
}

// Only the program asked for is graded; one with no number is taken for it; the rest is skipped.
TEST(GradeAll, GradesOnlyTheProgramAskedFor) {
  Collection collection;
  collection.Add(Make("ann", "3", kPrintsA));
  collection.Add(Make("bob", "4", kPrintsA));
  collection.Add(Make("carl", "", kPrintsA));
  const GradeRun run = GradeAll(std::move(collection), PrintsA(), "3", 1);
  ASSERT_EQ(run.results.size(), 2u);
  EXPECT_EQ(run.results[0].submission.student, "ann");
  EXPECT_EQ(run.results[1].submission.student, "carl");
  // The program asked for has been written into the submission that named none.
  EXPECT_EQ(run.results[1].submission.program, "3");
  ASSERT_EQ(run.skipped.size(), 1u);
  EXPECT_EQ(run.skipped[0].source, "bob 4");
  EXPECT_EQ(run.skipped[0].reason, "program 4, not 3");
}

// Program numbers sort as numbers, so program 10 comes after program 9.
TEST(GradeAll, SortsByStudentThenProgramNumber) {
  Collection collection;
  // Added out of order, so that the expected order can come from the sort alone.
  for (const char* program : {"10", "9", "lab", "02"}) collection.Add(Make("ann", program, kPrintsA));
  collection.Add(Make("Zed", "1", kPrintsA));
  const GradeRun run = GradeAll(std::move(collection), PrintsA(), "", 3);
  std::vector<std::string> order;
  for (const GradeResult& result : run.results)
    order.push_back(result.submission.student + "/" + result.submission.program);
  // Students compare byte by byte, so the capital in "Zed" goes before "ann". "02" counts as 2,
  // and "lab" is compared as text, where digits come before letters.
  EXPECT_EQ(order, (std::vector<std::string>{"Zed/1", "ann/02", "ann/9", "ann/10", "ann/lab"}));
}

// The reports are the same whatever the number of threads and however they interleave.
TEST(GradeAll, ReportsTheSameOnOneThreadAndOnEight) {
  auto collect = [] {
    Collection collection;
    for (int i = 0; i < 60; ++i) {
      // Scatters the students: i = 0, 1, 2 gives s0, s14, s5. The student repeats every 23 and the
      // program every 3, so a pair would repeat only after 69. The 60 submissions are therefore
      // all graded, none superseded.
      const std::string student = "s" + std::to_string((i * 37) % 23);
      collection.Add(Make(student, std::to_string(i % 3), i % 4 ? kPrintsA : kPrintsB,
                          i % 5 ? std::optional<int64_t>(i) : std::nullopt));
    }
    // Names a register that does not exist, so the reports also have to show a program that did
    // not assemble.
    collection.Add(Make("broken", "1", ".ORIG x3000\nADD R9, R0, R0\n.END\n"));
    collection.skipped.push_back({"mbox #9", "the mail has no subject"});
    return collection;
  };
  const GradeRun one = GradeAll(collect(), PrintsA(), "", 1);
  const GradeRun eight = GradeAll(collect(), PrintsA(), "", 8);
  // Comparing the finished reports covers the order of results as well as their contents.
  EXPECT_EQ(JsonReport(one), JsonReport(eight));
  EXPECT_EQ(TerminalReport(one), TerminalReport(eight));
  EXPECT_EQ(JunitReport(one), JunitReport(eight));
  EXPECT_EQ(CsvReport(one), CsvReport(eight));
}

TEST(GradeAll, ReportsProgressOncePerGradedSubmission) {
  Collection collection;
  for (int i = 0; i < 7; ++i) collection.Add(Make("s" + std::to_string(i), "1", kPrintsA));
  collection.Add(Make("s0", "1", kPrintsA));  // supersedes the first: not graded
  std::vector<size_t> done;
  // The callback appends to a plain vector without a lock of its own. That works because GradeAll
  // makes one call at a time and joins its threads before it returns.
  GradeAll(std::move(collection), PrintsA(), "", 4, [&](size_t count, size_t total) {
    EXPECT_EQ(total, 7u);
    done.push_back(count);
  });
  EXPECT_EQ(done, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
