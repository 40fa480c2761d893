#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "testing_support.h"

namespace {

namespace fs = std::filesystem;
using cli_run::Contents;
using cli_run::RunScript;
using testing_support::ReadFile;
using testing_support::WriteFile;

const char* const kOutputs[] = {".obj", ".bin", ".hex", ".sym", ".lst"};
constexpr char kProgram[] = ".ORIG x3000\nLOOP ADD R1, R1, #1\nBRp LOOP\nHALT\n.END\n";

// A clean program of `count` statements, whose listing takes some 60 bytes a statement.
std::string LongProgram(int count, const char* statement) {
  std::string source = ".ORIG x3000\n";
  for (int i = 0; i < count; ++i) source += statement;
  return source + ".END\n";
}

// Guards the source being emptied or replaced by its own output: an output that is the source (by
// its name, a hard link or a symbolic link) stops the run before anything is opened for writing.
TEST(FailedRun, OutputThatIsTheSourceStopsTheRun) {
  const struct {
    const char* name;
    bool converter;      // lc2conv -16 rather than lc2as
    const char* source;  // as the command line spells it
    const char* link;    // made to the source before the run, or null
    bool hardLink;
    const char* output;  // the output that is the source, as the run spells it
  } cases[] = {
      {"lc2conv on its own object file", true, "g.obj", nullptr, false, "g.obj"},
      {"object file a hard link of the digits", true, "./g.hex", "g.obj", true, "./g.obj"},
      {"lc2as on a .hex", false, "lab.hex", nullptr, false, "lab.hex"},
      {"lc2as on a .bin", false, "lab.bin", nullptr, false, "lab.bin"},
      {"lc2as on a .obj", false, "lab.obj", nullptr, false, "lab.obj"},
      {"lc2as on a .sym", false, "lab.sym", nullptr, false, "lab.sym"},
      {"lc2as on a .lst", false, "lab.lst", nullptr, false, "lab.lst"},
      {"listing a symbolic link to the source", false, "prog.asm", "prog.lst", false, "prog.lst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir folder;
    WriteFile(folder / c.source, c.converter ? "3000\n" : kProgram);
    if (c.link && c.hardLink) fs::create_hard_link(folder / c.source, folder / c.link);
    if (c.link && !c.hardLink) fs::create_symlink(fs::path(c.source).filename(), folder / c.link);
    const auto before = Contents(folder.path());
    const std::string tool = c.converter ? "lc2conv" : "lc2as";
    const cli_run::ToolRun run = RunScript(folder.path(), tool + (c.converter ? " -16 " : " ") + c.source);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "Output file " + std::string(c.output) + " is the source file " + c.source +
                           ": nothing was written\n");
    EXPECT_EQ(run.err, std::string(c.converter ? "Unable to open file for writing"
                                               : "Unexpected error writing output file") +
                           "\n" + tool + ": " + c.output + ": Is the source file\n");
    EXPECT_EQ(Contents(folder.path()), before);
  }
}

// Guards a failed run emptying, cutting short or mixing the files of an earlier one, or dying on a
// signal: whatever stops it, every file in the folder stays as it was and no temporary is left.
TEST(FailedRun, FailedRunChangesNoFile) {
  std::string digits;
  for (int i = 0; i < 2000; ++i) digits += "3000\n";
  const struct {
    const char* name;
    const char* command;
    const char* folder;  // a name of the earlier run made a folder, or null
    const char* file;    // a file written with `contents` over the earlier run's, or null
    std::string contents;
    int status;
    const char* err;
    bool plainBuildOnly;  // an address-space limit leaves no room for a sanitizer's shadow memory
  } cases[] = {
      {"source that opens but cannot be read", "lc2conv -16 prog.hex", "prog.hex", nullptr, "", 3,
       "Unable to open file for reading\n", false},
      {"listing is a folder", "lc2as prog.asm", "prog.lst", nullptr, "", 4,
       "Unexpected error writing output file\nlc2as: prog.lst: Is a directory\n", false},
      {"listing is a folder, GNU form", "lc2as --gnu prog.asm", "prog.lst", nullptr, "", 4,
       "Unexpected error writing output file\nlc2as: prog.lst: Is a directory\n", false},
      {"object file is a folder", "lc2conv -2 prog.bin", "prog.obj", nullptr, "", 4,
       "Unable to open file for writing\nlc2conv: prog.obj: Is a directory\n", false},
      // Descriptors 3 to 5 for the outputs, whatever the test runner left open.
      {"too few file descriptors", "exec 3>&- 4>&- 5>&-; ulimit -n 6; lc2as prog.asm", nullptr, nullptr, "",
       4, "Unexpected error writing output file\nlc2as: prog.sym: Too many open files\n", false},
      {"file-size limit", "ulimit -f 4; lc2as prog.asm", nullptr, "prog.asm",
       LongProgram(500, "ADD R1, R1, #1\n"), 4,
       "Unexpected error writing output file\nlc2as: prog.lst: File too large\n", false},
      {"file-size limit on the object file", "ulimit -f 1; lc2conv -16 prog.hex", nullptr, "prog.hex", digits,
       4, "Unable to open file for writing\nlc2conv: prog.obj: File too large\n", false},
      {"memory exhausted", "ulimit -v 40000; lc2as prog.asm", nullptr, "prog.asm",
       LongProgram(600000, "RET\n"), 5, "lc2as: Out of memory in pass 1 of prog.asm\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.plainBuildOnly && QUARVEL_SANITIZED) continue;
    // prog.asm, the five files of an earlier run of it, and a file of someone else's.
    testing_support::TempDir folder;
    for (const char* extension : kOutputs)
      WriteFile(folder / ("prog" + std::string(extension)), "earlier run");
    WriteFile(folder / "notes.txt", "not an output");
    WriteFile(folder / "prog.asm", kProgram);
    if (c.folder) {
      fs::remove(folder / c.folder);
      fs::create_directory(folder / c.folder);
    }
    if (c.file) WriteFile(folder / c.file, c.contents);
    const auto before = Contents(folder.path());
    const cli_run::ToolRun run = RunScript(folder.path(), c.command);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Contents(folder.path()), before);
  }
}

// Guards outputs written through symbolic links: a link where an output goes is replaced by the new
// file, so that the file it pointed to stays as it was and a dangling one creates nothing.
TEST(FailedRun, LinksAreReplacedNotWrittenThrough) {
  testing_support::TempDir root;
  fs::create_directory(root / "submission");
  fs::create_directory(root / "grader");
  WriteFile(root / "grader/.bashrc", "the grader's file");
  WriteFile(root / "submission/prog.asm", kProgram);
  fs::create_symlink("../grader/.bashrc", root / "submission/prog.lst");
  fs::create_symlink("../grader/new.sym", root / "submission/prog.sym");
  ASSERT_EQ(RunScript(root / "submission", "lc2as prog.asm").status, 0);
  EXPECT_EQ(Contents(root / "grader"),
            (std::map<std::string, std::string>{{".bashrc", "the grader's file"}}));
  for (const char* output : {"prog.lst", "prog.sym"}) {
    SCOPED_TRACE(output);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root.path() / "submission" / output)));
  }
  EXPECT_EQ(ReadFile(root / "submission/prog.lst").rfind("(0000) 3000", 0), 0u);
}

// Guards the new files' modes: a temporary file of its own mode would leave the outputs readable by
// their owner alone; they get what a fresh fopen gives, the umask applied.
TEST(FailedRun, OutputsGetTheModesOfFreshFiles) {
  for (const auto& [umask, mode] : {std::pair{"022", 0644}, std::pair{"027", 0640}, std::pair{"000", 0666}}) {
    SCOPED_TRACE(umask);
    testing_support::TempDir folder;
    WriteFile(folder / "prog.asm", kProgram);
    WriteFile(folder / "prog.obj", "earlier run");
    chmod((folder / "prog.obj").c_str(), 0600);
    ASSERT_EQ(RunScript(folder.path(), std::string("umask ") + umask + "; lc2as prog.asm").status, 0);
    for (const char* extension : kOutputs) {
      SCOPED_TRACE(extension);
      struct stat status;
      ASSERT_EQ(stat((folder / ("prog" + std::string(extension))).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(mode));
    }
  }
}

// Guards two runs writing the same outputs at once (r.asm and r.s in one folder) leaving files of
// mixed content: afterwards the five files are the whole set of one of the two runs.
TEST(FailedRun, ConcurrentRunsLeaveOneWholeSet) {
  testing_support::TempDir root;
  const std::map<std::string, std::string> sources = {{"r.asm", LongProgram(30000, "ADD R1, R1, #1\n")},
                                                      {"r.s", LongProgram(30000, "AND R2, R2, #0\n")}};
  // The set each run gives alone.
  std::vector<std::map<std::string, std::string>> sets;
  for (const auto& [name, source] : sources) {
    const fs::path alone = root.path() / ("alone-" + name);
    fs::create_directory(alone);
    WriteFile((alone / name).string(), source);
    ASSERT_EQ(RunScript(alone, "lc2as " + name).status, 0);
    fs::remove(alone / name);
    sets.push_back(Contents(alone));
  }
  const fs::path shared = root.path() / "shared";
  fs::create_directory(shared);
  for (const auto& [name, source] : sources) WriteFile((shared / name).string(), source);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const cli_run::ToolRun run = RunScript(shared, "lc2as r.asm >/dev/null & lc2as r.s >/dev/null & wait");
    ASSERT_EQ(run.status, 0);
    auto set = Contents(shared);
    for (const auto& entry : sources) set.erase(entry.first);
    EXPECT_TRUE(set == sets[0] || set == sets[1]);
  }
}

// Guards messages reaching an output when the standard streams are closed: the output would get
// descriptor 1 and the message list with it.
TEST(FailedRun, ClosedStandardStreamsReachNoOutput) {
  testing_support::TempDir folder;
  WriteFile(folder / "m.hex", "3000\n1234\n");
  WriteFile(folder / "prog.asm", kProgram);
  ASSERT_EQ(RunScript(folder.path(), "lc2conv -16 m.hex <&- >&- 2>&-").status, 0);
  EXPECT_EQ(ReadFile(folder / "m.obj"), std::string("\x30\x00\x12\x34", 4));
  ASSERT_EQ(RunScript(folder.path(), "lc2as prog.asm <&- >&- 2>&-").status, 0);
  EXPECT_EQ(ReadFile(folder / "prog.obj"), std::string("\x30\x00\x12\x61\x02\x00\xf0\x25", 8));
}

}  // namespace
