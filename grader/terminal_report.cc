/*
 * Builds the report in two passes over the results, because a column's width is known only when
 * every row has been seen. The first pass escapes and measures the cells; the second pads them,
 * adds the verdicts and sums up for the last line.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "console_text.h"
#include "reports.h"

namespace {

// Adds the two-blank gap even after a text that fills the column, so neighbouring cells never
// touch.
void Pad(std::string& line, const std::string& text, size_t width) {
  line += text;
  line.append(width > text.size() ? width - text.size() : 0, ' ');
  line += "  ";
}

}  // namespace

std::string TerminalReport(const GradeRun& run) {
  std::vector<std::array<std::string, 4>> rows;
  std::array<size_t, 4> widths{};
  for (const GradeResult& result : run.results) {
    const Submission& submission = result.submission;
    // Escaped before it is measured: a control byte shown as \x1B takes four columns, not one.
    rows.push_back({ReportText(submission.student), ReportText(submission.program),
                    ReportText(submission.file),
                    std::to_string(result.points) + "/" + std::to_string(result.total)});
    for (size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], rows.back()[i].size());
  }
  std::string text;
  size_t graded = 0;
  size_t perfect = 0;
  long points = 0;
  // rows[r] belongs to run.results[r], so the first pass must not leave out a result.
  for (size_t r = 0; r < rows.size(); ++r) {
    const GradeResult& result = run.results[r];
    std::string line;
    for (size_t i = 0; i < widths.size(); ++i) Pad(line, rows[r][i], widths[i]);
    text += line + result.Verdict() + "\n";
    // A superseded result keeps its line but counts neither as graded nor in the mean.
    if (result.superseded) continue;
    ++graded;
    points += result.points;
    if (result.assembled && result.points == result.total) ++perfect;
    if (!result.assembled) {
      for (size_t m = 0; m < std::min(result.messages.size(), kMessagesShown); ++m) {
        text += "    " + ReportText(result.messages[m]) + "\n";
      }
    }
  }
  for (const Skipped& skipped : run.skipped) {
    text += "skipped " + ReportText(skipped.source) + ": " + ReportText(skipped.reason) + "\n";
  }
  const size_t superseded = run.results.size() - graded;
  text += std::to_string(graded) + " graded, " + std::to_string(perfect) + " with every point, " +
          std::to_string(superseded) + " superseded, " + std::to_string(run.skipped.size()) + " skipped";
  // With nothing graded there is no mean, and the division would be by zero.
  if (graded > 0) {
    char mean[64];
    std::snprintf(mean, sizeof mean, "; mean %.1f of %d points", static_cast<double>(points) / graded,
                  run.results.front().total);
    text += mean;
  }
  return text + "\n";
}
