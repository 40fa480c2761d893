#include "text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  auto path = std::filesystem::temp_directory_path() / ("text_file_test_" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::string ReadAll(const std::string& path, size_t chunk) {
  CTextFile file;
  EXPECT_TRUE(file.Open(path));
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
TEST(TextFile, TranslatesLikeTextMode) {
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
    const auto path = WriteTemp(c.name, c.raw);
    EXPECT_EQ(ReadAll(path, 3), c.text);
    EXPECT_EQ(ReadAll(path, 8192), c.text);
  }
}

// A CR LF pair split across two reads of the file must still read as one line feed.
TEST(TextFile, CrLfAcrossChunkBoundary) {
  std::string raw(8191, 'x');
  raw += "\r\nend\r";
  std::string text(8191, 'x');
  text += "\nend\r";
  EXPECT_EQ(ReadAll(WriteTemp("boundary", raw), 16384), text);
}

TEST(TextFile, GetLineKeepsLineFeedAndStopsAtSize) {
  CTextFile file;
  ASSERT_TRUE(file.Open(WriteTemp("lines", "abc\r\ndefgh\nlast")));
  char buffer[5];
  std::vector<std::string> pieces;
  while (size_t n = file.GetLine(buffer, sizeof buffer)) pieces.emplace_back(buffer, n);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc\n", "defg", "h\n", "last"}));
  EXPECT_TRUE(file.AtEnd());
}

TEST(TextFile, MissingFileDoesNotOpenAndDirectoryReportsReadError) {
  CTextFile file;
  EXPECT_FALSE(file.Open("/nonexistent/dir/file.asm"));
  ASSERT_TRUE(file.Open(std::filesystem::temp_directory_path().string()));
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(file.Error());
}

}  // namespace
