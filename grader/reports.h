#pragma once

#include <string>

#include "grade_all.h"

/// The reports of a grading run. Every text from a submission is shown with its control bytes
/// escaped (console_text.h); each report's own syntax is escaped on top of that.

/// For the terminal: one line per submission (student, program, file, points/total and the verdict),
/// the first messages of one that does not assemble, the skipped sources, then a summary line.
std::string TerminalReport(const GradeRun& run);

/// One JSON object: {"submissions": [...], "skipped": [...]}.
std::string JsonReport(const GradeRun& run);

/// JUnit XML: a testsuite per graded submission, a testcase per test, the first difference in the
/// failure. Superseded submissions are left out.
std::string JunitReport(const GradeRun& run);

/// A gradebook: a header, then one row per graded student and program.
std::string CsvReport(const GradeRun& run);

/// Messages of a submission that does not assemble that the reports show.
constexpr size_t kMessagesShown = 5;
