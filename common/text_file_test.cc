#include "text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing_support.h"

namespace {

// Each test reads files of its own folder, so that parallel runs never share a name.
class TextFile : public testing_support::FolderTest {};

std::string ReadAll(const std::string& path, size_t chunk, CTextFile::Bom bom = CTextFile::Bom::Keep) {
  CTextFile file;
  EXPECT_TRUE(file.Open(path, bom));
  std::string out;
  std::string buffer(chunk, '\0');
  while (size_t n = file.Read(buffer.data(), buffer.size())) out.append(buffer.data(), n);
  EXPECT_FALSE(file.Error());
  return out;
}

struct TextCase {
  const char* name;
  std::string raw;
  std::string text;
};

// Guards the text-mode rules that line numbers and converted words depend on.
TEST_F(TextFile, TranslatesLikeTextMode) {
  const TextCase cases[] = {
      {"crlf", "a\r\nb\r\n", "a\nb\n"},
      {"lone_cr", "a\rb\r", "a\rb\r"},
      {"cr_cr_lf", "a\r\r\nb", "a\r\nb"},
      {"ctrl_z_ends", "ab\x1A" "cd", "ab"},
      {"nul_passes", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"high_bytes", "\xe9\xff\x80", "\xe9\xff\x80"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Write(c.name, c.raw);
    EXPECT_EQ(ReadAll(path, 3), c.text);
    EXPECT_EQ(ReadAll(path, 8192), c.text);
  }
}

// A source may start with one UTF-8 byte-order mark, which is left out; any other is text. Other
// files keep it.
TEST_F(TextFile, ByteOrderMark) {
  const struct {
    const char* name;
    std::string raw;
    std::string source;
  } cases[] = {
      {"before text", "\xEF\xBB\xBF.ORIG x3000\r\n", ".ORIG x3000\n"},
      {"alone", "\xEF\xBB\xBF", ""},
      {"before a CR LF", "\xEF\xBB\xBF\r\nHALT", "\nHALT"},
      {"before 0x1A",
       "\xEF\xBB\xBF\x1A"
       "a",
       ""},
      {"only the first of two", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"not at the start", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"cut short", "\xEF\xBB", "\xEF\xBB"},
      {"another mark",
       "\xFF\xFE"
       "a",
       "\xFF\xFE"
       "a"},
      {"long file", "\xEF\xBB\xBF" + std::string(20000, 'q'), std::string(20000, 'q')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Write("bom", c.raw);
    EXPECT_EQ(ReadAll(path, 3, CTextFile::Bom::Skip), c.source);
    EXPECT_EQ(ReadAll(path, 8192, CTextFile::Bom::Skip), c.source);
  }
  EXPECT_EQ(ReadAll(Write("kept", "\xEF\xBB\xBFHALT\r\n"), 8192), "\xEF\xBB\xBFHALT\n");
  CTextFile file;
  ASSERT_TRUE(file.Open(Write("lines",
                              "\xEF\xBB\xBF"
                              "1\r\n2\n"),
                        CTextFile::Bom::Skip));
  char line[8];
  EXPECT_EQ(file.GetLine(line, sizeof line), 2u);
  EXPECT_STREQ(line, "1\n");
}

// A file opened again reads the new file from its start, nothing of the one before.
TEST_F(TextFile, OpenAgainStartsAfresh) {
  CTextFile file;
  ASSERT_TRUE(file.Open(Write("first", "first file\r\nwith more")));
  char buffer[64];
  ASSERT_EQ(file.Read(buffer, 5), 5u);
  for (const char* second : {"second", ""}) {
    SCOPED_TRACE(second);
    ASSERT_TRUE(file.Open(Write("second", second)));
    std::string text;
    while (size_t n = file.Read(buffer, sizeof buffer)) text.append(buffer, n);
    EXPECT_EQ(text, second);
  }
}

// A CR LF pair split across two reads of the file must still read as one line feed.
TEST_F(TextFile, CrLfAcrossChunkBoundary) {
  std::string raw(8191, 'x');
  raw += "\r\nend\r";
  std::string text(8191, 'x');
  text += "\nend\r";
  EXPECT_EQ(ReadAll(Write("boundary", raw), 16384), text);
}

TEST_F(TextFile, GetLineKeepsLineFeedAndStopsAtSize) {
  CTextFile file;
  ASSERT_TRUE(file.Open(Write("lines", "abc\r\ndefgh\nlast")));
  char buffer[5];
  std::vector<std::string> pieces;
  while (size_t n = file.GetLine(buffer, sizeof buffer)) pieces.emplace_back(buffer, n);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc\n", "defg", "h\n", "last"}));
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(TextFile, MissingFileDoesNotOpenAndDirectoryReportsReadError) {
  CTextFile file;
  EXPECT_FALSE(file.Open(Path("missing/file.asm")));
  ASSERT_TRUE(file.Open(dir_.string()));
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(file.Error());
}

}  // namespace
