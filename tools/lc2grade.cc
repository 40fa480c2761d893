// lc2grade: grades a course's mailbox (or folder) of LC-2 submissions against a test file.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "cli_common.h"
#include "console_text.h"
#include "grade_all.h"
#include "grade_command_line.h"
#include "reports.h"
#include "source_reader.h"
#include "test_file.h"

namespace {

// The ExitStatuses test holds the tool to these numbers, so change both together.
constexpr char kUsage[] =
    "Usage: lc2grade [--jobs N] [--json] [--junit FILE] [--csv FILE] [--program P] TESTS SOURCE...\n"
    "Grades LC-2 submissions against the TOML test file TESTS. A SOURCE is an mbox, a Maildir, a\n"
    "folder (walked for .asm, .bin and .hex files), or one such file. A mail is one submission:\n"
    "its subject is FILE -- PROGRAM -- DISCUSSION, its body the source.\n"
    "\n"
    "  --jobs N      grade on N threads (default: one per core)\n"
    "  --json        write one JSON object on standard output instead of the lines\n"
    "  --junit FILE  write a JUnit XML report to FILE\n"
    "  --csv FILE    write a gradebook, one row per student and program, to FILE\n"
    "  --program P   grade only program number P\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "  --            end the options: every argument after it is TESTS or a SOURCE\n"
    "\n"
    "Exit status: 0 every submission was graded (whatever its points), 2 the test file is bad,\n"
    "3 a SOURCE cannot be read, 4 a report cannot be written, 64 the command line is wrong.\n";

constexpr int kExitBadTests = 2;
// A progress bar is worth drawing only for a run that takes a while.
constexpr size_t kProgressFrom = 21;
// DrawProgress cuts its bar from a literal of # signs that must be at least this long. With a
// shorter one the closing bracket would move left as the bar fills.
constexpr int kBarWidth = 40;

// Replaces an existing file. A path that cannot be opened sets the stream's fail state, the write
// then does nothing, and the one test after close reports it.
bool WriteReport(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closed by hand before the test, since buffered text may fail to reach the disk only now; the
  // destructor would hide that.
  file.close();
  if (file.fail()) std::fprintf(stderr, "lc2grade: %s: cannot be written\n", path.c_str());
  return !file.fail();
}

// Each call returns to the start of the line and draws over the last bar: 21 of 42 gives 20 signs
// and 20 spaces. total must not be 0, which main ensures by asking for progress only from
// kProgressFrom submissions up.
void DrawProgress(size_t done, size_t total) {
  const int filled = static_cast<int>(done * kBarWidth / total);
  std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", filled, "########################################",
               kBarWidth - filled, "", done, total);
  // The last call erases the line, so that the bar does not stay beside the report.
  if (done == total) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  GradeOptions options;
  std::string error;
  if (!ParseGradeOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "lc2grade: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  // Answered before the test file is loaded. The two flags are copied because ShowHelpOrVersion
  // takes the CliOptions type.
  if (options.help || options.version) {
    CliOptions shown;
    shown.help = options.help;
    shown.version = options.version;
    return ShowHelpOrVersion(shown, "lc2grade", kUsage);
  }

  TestFile tests;
  if (!LoadTestFile(options.testsFile, tests, error)) {
    std::fprintf(stderr, "lc2grade: %s\n", error.c_str());
    return kExitBadTests;
  }
  // Only two names that are both given and differ are a conflict. They are compared as text.
  if (!options.program.empty() && !tests.program.empty() && options.program != tests.program) {
    std::fprintf(stderr, "lc2grade: --program %s, but %s grades program %s\n", options.program.c_str(),
                 options.testsFile.c_str(), tests.program.c_str());
    return kExitUsage;
  }
  // When both are given they are equal by now; when neither is, the name stays empty.
  const std::string program = options.program.empty() ? tests.program : options.program;

  Collection collection;
  // All sources fill one collection. The first that cannot be read ends the run before anything is
  // graded or any report is written.
  for (const std::string& source : options.sources) {
    if (!ReadSource(source, collection, error)) {
      // The name may come from a folder the students filled.
      std::fprintf(stderr, "lc2grade: %s\n", ReportText(error).c_str());
      return kExitUnreadable;
    }
  }

  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  const unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  GradeProgress progress;
  // The size has to be read here, because the next statement moves the collection away.
  if (isatty(STDERR_FILENO) && collection.submissions.size() >= kProgressFrom) progress = DrawProgress;
  const GradeRun run = GradeAll(std::move(collection), tests, program, jobs, progress);

  std::fputs((options.json ? JsonReport(run) : TerminalReport(run)).c_str(), stdout);
  bool written = true;
  // WriteReport stands left of && so that it runs whatever came before. The other way round, a
  // failed JUnit report would keep the CSV file from being written.
  if (!options.junitFile.empty()) written = WriteReport(options.junitFile, JunitReport(run)) && written;
  if (!options.csvFile.empty()) written = WriteReport(options.csvFile, CsvReport(run)) && written;
  // Checked after both report files have been tried, so a broken standard output does not cost
  // them.
  if (!FlushStandardOutput()) return StandardOutputFailed("lc2grade", kExitWritten);
  return written ? kExitWritten : kExitUnwritable;
}
