#include "console_text.h"
#include "reports.h"

namespace {

// One field: quoted when it holds a separator, a quote or a line break; a text that a spreadsheet
// would run as a formula gets a leading apostrophe.
std::string Field(const std::string& text) {
  std::string value = text;
  if (!value.empty() && std::string_view("=+-@").find(value[0]) != std::string_view::npos)
    value.insert(0, "'");
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string CsvReport(const GradeRun& run) {
  std::string csv = "student,program,file,points,total,assembled,verdict\r\n";
  for (const GradeResult& result : run.results) {
    if (result.superseded) continue;
    const Submission& submission = result.submission;
    csv += Field(ReportText(submission.student)) + "," + Field(ReportText(submission.program)) + "," +
           Field(ReportText(submission.file)) + "," + std::to_string(result.points) + "," +
           std::to_string(result.total) + "," + (result.assembled ? "yes" : "no") + "," +
           Field(result.Verdict()) + "\r\n";
  }
  return csv;
}
