/*
 * Turns a collection into a graded run. Submissions are filtered by program, grouped by student
 * and program, and split into the newest of each group and the superseded rest. The newest are
 * graded by a pool of threads that share an atomic index and a mutex, then joined with the rest
 * and sorted. Filtering, grouping and sorting stay on the calling thread.
 */
#include "grade_all.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <cctype>

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Program numbers in the order a person expects: 2 before 10; other names as text.
bool ProgramBefore(const std::string& a, const std::string& b) {
  if (AllDigits(a) && AllDigits(b)) {
    // Without leading zeros the longer number is the larger, so no conversion can overflow: "02"
    // becomes "2", shorter than "10". For "000" the search finds nothing, and min turns that into
    // the size, giving an empty view where substr would otherwise throw.
    const std::string_view x = std::string_view(a).substr(std::min(a.find_first_not_of('0'), a.size()));
    const std::string_view y = std::string_view(b).substr(std::min(b.find_first_not_of('0'), b.size()));
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
  }
  // Also reached by equal numbers spelled differently: "02" comes before "2".
  return a < b;
}

// Later is newer: the Date first, then the order of reading.
std::pair<int64_t, size_t> Age(const Submission& submission) {
  return {submission.date.value_or(std::numeric_limits<int64_t>::min()), submission.sequence};
}

bool ReportedBefore(const GradeResult& a, const GradeResult& b) {
  const Submission& x = a.submission;
  const Submission& y = b.submission;
  if (x.student != y.student) return x.student < y.student;
  if (x.program != y.program) return ProgramBefore(x.program, y.program);
  if (a.superseded != b.superseded) return !a.superseded;
  return Age(x) > Age(y);
}

void GradeInParallel(std::vector<GradeResult>& results, const TestFile& tests, unsigned jobs,
                     const GradeProgress& progress) {
  std::atomic<size_t> next{0};
  std::mutex reporting;
  size_t done = 0;
  auto work = [&] {
    // The atomic increment hands each index to one worker, so no two write the same slot. The
    // vector must not be resized while they run.
    for (size_t i = next++; i < results.size(); i = next++) {
      results[i] = GradeSubmission(results[i].submission, tests);
      if (progress) {
        // Counting inside the lock makes the reported counts rise by one from call to call.
        std::lock_guard<std::mutex> lock(reporting);
        progress(++done, results.size());
      }
    }
  };
  // Zero jobs counts as one, and there are never more workers than results. The calling thread is
  // one of them, so the loop below starts at 1; with no results it starts none and work() returns
  // at once.
  const size_t threads = std::min<size_t>(std::max(jobs, 1u), results.size());
  std::vector<std::thread> pool;
  for (size_t i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace

GradeRun GradeAll(Collection collection, const TestFile& tests, const std::string& program, unsigned jobs,
                  const GradeProgress& progress) {
  GradeRun run;
  run.skipped = std::move(collection.skipped);
  std::map<std::pair<std::string, std::string>, std::vector<Submission>> byStudent;
  for (Submission& submission : collection.submissions) {
    // Must come before the filter and the grouping, so that an unnamed program joins the group of
    // the program asked for.
    if (submission.program.empty()) submission.program = program;
    if (!program.empty() && submission.program != program) {
      run.skipped.push_back({submission.origin, "program " + submission.program + ", not " + program});
      continue;
    }
    byStudent[{submission.student, submission.program}].push_back(std::move(submission));
  }

  std::vector<GradeResult> graded;
  for (auto& [key, submissions] : byStudent) {
    // Compared by iterator below, which stays valid while the elements are moved from.
    auto latest = std::max_element(submissions.begin(), submissions.end(),
                                   [](const Submission& a, const Submission& b) { return Age(a) < Age(b); });
    for (auto it = submissions.begin(); it != submissions.end(); ++it) {
      GradeResult result;
      result.submission = std::move(*it);
      result.total = tests.TotalPoints();
      result.superseded = it != latest;
      (result.superseded ? run.results : graded).push_back(std::move(result));
    }
  }
  GradeInParallel(graded, tests, jobs, progress);
  for (GradeResult& result : graded) run.results.push_back(std::move(result));
  std::sort(run.results.begin(), run.results.end(), ReportedBefore);
  return run;
}
