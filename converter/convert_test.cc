#include "convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "testing_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Recorder;
using Messages = std::vector<std::pair<int, std::string>>;

class RunConversionTest : public testing_support::FolderTest {
 protected:
  Recorder Convert(const std::string& path, int base) {
    Recorder target;
    ScopedTranslationTarget scope(target);
    RunConversion(path, base, target);
    return target;
  }
};

// The pane lists the command's two lines around the converter's messages, and the count is kept.
TEST_F(RunConversionTest, ListsProgressAndResult) {
  const auto clean = Write("prog.hex", "3000\n1234\nABCD\n");
  auto target = Convert(clean, 16);
  EXPECT_EQ(target.entries, (Messages{{0, "Converting " + clean + " from base 16..."},
                                      {0, "Convert complete - 0 error(s)"}}));
  EXPECT_EQ(target.m_nErrors, 0);
  EXPECT_EQ(Read("prog.obj"), std::string("\x30\x00\x12\x34\xAB\xCD", 6));

  const auto faulty = Write("bad.bin", "0011000000000000\n12\n\n0\n");
  target = Convert(faulty, 2);
  EXPECT_EQ(target.entries, (Messages{{0, "Converting " + faulty + " from base 2..."},
                                      {2, "Line 2: Unexpected character '2'"},
                                      {4, "Line 4: Expected 16 bits, found 1"},
                                      {0, "Convert complete - 2 error(s)"}}));
  EXPECT_EQ(target.m_nErrors, 2);
  EXPECT_EQ(Read("bad.obj"), std::string("\x30\x00", 2));
}

// The object file is named from the path with its extension replaced, folders left alone.
TEST_F(RunConversionTest, NamesTheObjectFile) {
  fs::create_directory(dir_ / "my.dir");
  const struct {
    const char* input;
    const char* object;
  } cases[] = {{"prog.bin", "prog.obj"},
               {"prog", "prog.obj"},
               {"my.dir/prog", "my.dir/prog.obj"},
               {"two.dots.bin", "two.dots.obj"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Convert(Write(c.input, "0000000000000111\n"), 2);
    EXPECT_EQ(Read(c.object), std::string("\x00\x07", 2));
  }
}

// Each failure of the command leaves its own count, and -2 wins over -1.
TEST_F(RunConversionTest, FailuresGiveTheirCounts) {
  fs::create_directory(dir_ / "blocked.obj");
  fs::create_directory(dir_ / "folder.bin");
  Write("blocked.bin", "0000000000000001\n");
  // Its object file of 2,000 bytes passes the file-size limit of the case.
  std::string words;
  for (int i = 0; i < 1000; ++i) words += "3000\n";
  Write("full.hex", words);
  const struct {
    const char* name;
    std::string input;
    int base;
    int count;
    Messages entries;
    rlim_t fileLimit;
  } cases[] = {
      {"input missing", Path("missing.bin"), 2, -1, {}, RLIM_INFINITY},
      {"output cannot be opened", Path("blocked.bin"), 2, -2, {}, RLIM_INFINITY},
      {"neither can be opened", Path("blocked.missing"), 2, -2, {}, RLIM_INFINITY},
      {"read error",
       Path("folder.bin"),
       2,
       -1,
       {{0, "Converting " + Path("folder.bin") + " from base 2..."}},
       RLIM_INFINITY},
      {"disk full",
       Path("full.hex"),
       16,
       -2,
       {{0, "Converting " + Path("full.hex") + " from base 16..."}},
       1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = [&] {
      const testing_support::FileSizeLimit limit(c.fileLimit);
      return Convert(c.input, c.base);
    }();
    EXPECT_EQ(target.m_nErrors, c.count);
    EXPECT_EQ(target.entries, c.entries);
  }
}

// A source that cannot be opened must not cost the student the object file of an earlier run.
TEST_F(RunConversionTest, MissingSourceKeepsTheObjectFile) {
  Write("prog.obj", std::string("\x30\x00", 2));
  EXPECT_EQ(Convert(Path("prog.bin"), 2).m_nErrors, -1);
  EXPECT_EQ(Read("prog.obj"), std::string("\x30\x00", 2));
  EXPECT_EQ(Convert(Path("none.hex"), 16).m_nErrors, -1);
  EXPECT_FALSE(fs::exists(Path("none.obj")));
}

}  // namespace
