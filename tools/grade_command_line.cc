/*
 * Sorts lc2grade's arguments into options and operands in one pass, then takes the first operand
 * as the test file and the rest as sources. Options and operands may be mixed until "--", after
 * which every argument is an operand. The first wrong option ends the reading with its reason in
 * the error text.
 */
#include "grade_command_line.h"

#include <charconv>
#include <string_view>

namespace {

constexpr unsigned kMaxJobs = 1024;

// from_chars takes no leading space or plus sign and reports overflow, and the end check refuses
// trailing text such as "8x". Zero is refused too, which keeps 0 in GradeOptions for a line
// without --jobs.
bool ParseJobs(std::string_view text, unsigned& jobs) {
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  return failure == std::errc() && end == text.data() + text.size() && jobs >= 1 && jobs <= kMaxJobs;
}

}  // namespace

bool ParseGradeOptions(int argc, char** argv, GradeOptions& options, std::string& error) {
  options = GradeOptions();
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = argument;
    std::string_view value;
    bool inlineValue = false;
    // The split is at the first equals sign, so a value may hold more of them: "--csv=a=b" names
    // the file "a=b".
    if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      inlineValue = true;
    }
    const bool takesValue = name == "--jobs" || name == "--junit" || name == "--csv" || name == "--program";
    if (takesValue && !inlineValue) {
      if (i + 1 == argc) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      // The next argument is consumed whatever it looks like: "--junit --json" names a file
      // "--json" and doesn't turn JSON on.
      value = argv[++i];
    } else if (!takesValue && inlineValue) {
      error = "option " + std::string(name) + " takes no value";
      return false;
    }
    if (name == "--jobs") {
      if (!ParseJobs(value, options.jobs)) {
        error = "--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs);
        return false;
      }
    } else if (name == "--junit" || name == "--csv") {
      // Reached by "--csv=" or by an empty next argument.
      if (value.empty()) {
        error = "option " + std::string(name) + " needs a file name";
        return false;
      }
      (name == "--junit" ? options.junitFile : options.csvFile) = value;
    } else if (name == "--program") {
      options.program = value;
    } else if (name == "--json") {
      options.json = true;
    } else if (name == "--help") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + std::string(argument);
      return false;
    }
  }
  // Decided after the loop, so a wrong option is still refused beside --help, but missing operands
  // are not.
  if (options.help || options.version) return true;
  if (operands.size() < 2) {
    error = operands.empty() ? "no test file and no source given" : "no source given";
    return false;
  }
  options.testsFile = operands.front();
  options.sources.assign(operands.begin() + 1, operands.end());
  return true;
}
