/*
 * Builds the JSON report by joining strings: one array of submissions with their tests, then one
 * of skipped items. Texts pass through ReportText or ConsoleText first and Quoted last, so that
 * the JSON escapes are not altered afterwards. Entries keep the order of the run, superseded ones
 * included.
 */
#include <cstdio>

#include "console_text.h"
#include "reports.h"

namespace {

// A JSON string of report text (already free of control bytes, but escaped again to be sure).
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      quoted += escape;
    } else {
      // Bytes from 0x80 up are copied as they are; the cast above keeps them from counting as
      // negative and so as control bytes.
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string JsonReport(const GradeRun& run) {
  std::string json = "{\"submissions\": [";
  for (size_t r = 0; r < run.results.size(); ++r) {
    const GradeResult& result = run.results[r];
    const Submission& submission = result.submission;
    // The comma goes before each entry but the first, so none is left trailing.
    json += r ? ",\n  " : "\n  ";
    json += "{\"student\": " + Quoted(ReportText(submission.student)) +
            ", \"program\": " + Quoted(ReportText(submission.program)) +
            ", \"file\": " + Quoted(ReportText(submission.file)) +
            ", \"assembled\": " + Bool(result.assembled) + ", \"points\": " + std::to_string(result.points) +
            ", \"total\": " + std::to_string(result.total) + ", \"superseded\": " + Bool(result.superseded) +
            ", \"tests\": [";
    for (size_t t = 0; t < result.tests.size(); ++t) {
      const TestResult& test = result.tests[t];
      json += t ? ", " : "";
      // The detail skips ConsoleText because its control bytes are already escaped.
      json += "{\"name\": " + Quoted(ConsoleText(test.name)) + ", \"passed\": " + Bool(test.passed) +
              ", \"points\": " + std::to_string(test.points) + ", \"detail\": " + Quoted(test.detail) + "}";
    }
    json += "]}";
  }
  // An empty list closes on the same line: an empty run gives {"submissions": [], "skipped": []}.
  json += run.results.empty() ? "], \"skipped\": [" : "\n], \"skipped\": [";
  for (size_t s = 0; s < run.skipped.size(); ++s) {
    json += s ? ",\n  " : "\n  ";
    json += "{\"source\": " + Quoted(ReportText(run.skipped[s].source)) +
            ", \"reason\": " + Quoted(ReportText(run.skipped[s].reason)) + "}";
  }
  json += run.skipped.empty() ? "]}\n" : "\n]}\n";
  return json;
}
