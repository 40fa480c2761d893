#include "staged_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "testing_support.h"

namespace {

namespace fs = std::filesystem;

class StagedFilesTest : public testing_support::FolderTest {
 protected:
  // Every entry of the folder: a file's bytes, or where a link points.
  std::map<std::string, std::string> Entries() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      entries[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : Read(name);
    }
    return entries;
  }
};

// Guards a run that ends before its commit leaving files changed or temporaries behind.
TEST_F(StagedFilesTest, UncommittedFilesLeaveNoTrace) {
  Write("a.obj", "earlier");
  const auto before = Entries();
  {
    CStagedFiles staged;
    for (const char* name : {"a.obj", "b.lst"}) {
      std::FILE* file = staged.Create(Path(name));
      ASSERT_NE(file, nullptr);
      std::fputs("new", file);
      std::fclose(file);
    }
    EXPECT_EQ(Entries().size(), before.size() + 2);
  }
  EXPECT_EQ(Entries(), before);
}

// Guards the commit writing through a link or leaving an old file: each path gets the new file.
TEST_F(StagedFilesTest, CommitReplacesFilesAndLinks) {
  Write("a.obj", "earlier");
  Write("target.txt", "someone else's");
  fs::create_symlink("target.txt", dir_ / "b.lst");
  CStagedFiles staged;
  for (const char* name : {"a.obj", "b.lst"}) {
    std::FILE* file = staged.Create(Path(name));
    ASSERT_NE(file, nullptr);
    std::fputs(name, file);
    std::fclose(file);
  }
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(Entries(), (std::map<std::string, std::string>{
                           {"a.obj", "a.obj"}, {"b.lst", "b.lst"}, {"target.txt", "someone else's"}}));
}

// What may be replaced is known before any file is created, with the reason a failure gives.
TEST_F(StagedFilesTest, CanReplace) {
  Write("plain.obj", "earlier");
  fs::create_directory(dir_ / "folder.lst");
  fs::create_symlink("nowhere", dir_ / "dangling.sym");
  const struct {
    std::string path;
    bool replaceable;
    int error;
  } cases[] = {
      {Path("plain.obj"), true, 0},          {Path("new.obj"), true, 0},
      {Path("dangling.sym"), true, 0},       {Path("folder.lst"), false, EISDIR},
      {Path("none/new.obj"), false, ENOENT}, {Path("plain.obj/new.obj"), false, ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int error = 0;
    EXPECT_EQ(CanReplace(c.path, error), c.replaceable);
    EXPECT_EQ(error, c.error);
  }
}

// Guards an output that is the source under another spelling passing for another file.
TEST_F(StagedFilesTest, IsSameFile) {
  const std::string source = Write("prog.asm", "source");
  Write("other.asm", "source");
  fs::create_hard_link(source, dir_ / "hard.hex");
  fs::create_symlink("prog.asm", dir_ / "soft.lst");
  const struct {
    std::string other;
    bool same;
  } cases[] = {{source, true},
               {(dir_ / "." / "prog.asm").string(), true},
               {Path("hard.hex"), true},
               {Path("soft.lst"), true},
               {Path("other.asm"), false},
               {Path("missing.obj"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    EXPECT_EQ(IsSameFile(source, c.other), c.same);
  }
}

}  // namespace
