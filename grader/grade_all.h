#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "grade.h"
#include "submission.h"
#include "test_file.h"

/// Everything a grading run reports, in the order it is reported.
struct GradeRun {
  std::vector<GradeResult> results;  // sorted by student, then program; the graded one first
  std::vector<Skipped> skipped;
};

/// Called after each graded submission with the count done and the count to grade, from the
/// thread that graded it (one call at a time).
using GradeProgress = std::function<void(size_t done, size_t total)>;

/// Grades the collection against `tests` on `jobs` threads. `program`, when not empty, is the only
/// program number graded (a submission that names none is taken for it); the others are skipped.
/// Of the submissions of one student and program, the latest by Date is graded (a mail without a
/// Date counts as older than any with one; between equals the one read last) and the others are
/// listed as superseded. The result is the same whatever the number of threads.
GradeRun GradeAll(Collection collection, const TestFile& tests, const std::string& program, unsigned jobs,
                  const GradeProgress& progress = nullptr);
