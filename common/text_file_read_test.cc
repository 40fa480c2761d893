// CTextFile::Read against the byte-at-a-time routine it replaced, kept here as the reference: the
// same bytes from every call, for random contents, random read sizes and every place a CR LF pair
// can be split, between two reads or two chunks of the file.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing_support.h"
#include "text_file.h"

namespace {

// The earlier Read, NextByte and Fill, over a string read in chunks of 8192 as fread gives a file.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string bytes) : m_bytes(std::move(bytes)) {}

  size_t Read(char* buffer, size_t size) {
    size_t n = 0;
    while (n < size) {
      if (n > 0 && m_pos == m_len && !m_heldCr) break;
      if (!m_heldCr && m_pos < m_len && m_raw[m_pos] != '\r' && m_raw[m_pos] != 0x1A) {
        buffer[n++] = static_cast<char>(m_raw[m_pos++]);
        continue;
      }
      int c = NextByte();
      if (c < 0) break;
      buffer[n++] = static_cast<char>(c);
    }
    return n;
  }

 private:
  bool Fill() {
    if (m_ended) return false;
    m_pos = 0;
    m_len = std::min(sizeof m_raw, m_bytes.size() - m_offset);
    std::copy_n(m_bytes.data() + m_offset, m_len, m_raw);
    m_offset += m_len;
    if (m_len == 0) {
      m_ended = true;
      return false;
    }
    return true;
  }

  int NextByte() {
    for (;;) {
      if (m_pos == m_len && !Fill()) {
        if (m_heldCr) {
          m_heldCr = false;
          return '\r';
        }
        return -1;
      }
      unsigned char c = m_raw[m_pos++];
      if (m_heldCr) {
        m_heldCr = false;
        if (c == '\n') return '\n';
        --m_pos;
        return '\r';
      }
      if (c == 0x1A) {
        m_ended = true;
        m_pos = m_len = 0;
        return -1;
      }
      if (c == '\r') {
        if (m_pos < m_len) {
          if (m_raw[m_pos] == '\n') {
            ++m_pos;
            return '\n';
          }
          return '\r';
        }
        m_heldCr = true;
        continue;
      }
      return c;
    }
  }

  std::string m_bytes;
  size_t m_offset = 0;
  unsigned char m_raw[8192];
  size_t m_pos = 0;
  size_t m_len = 0;
  bool m_ended = false;
  bool m_heldCr = false;
};

class TextFileRead : public testing_support::FolderTest {
 protected:
  // Reads `bytes`, already written to `path`, from the file and from the reference with the same
  // sizes, call by call, the sizes repeating, until both have ended; true when every call gave the
  // same bytes.
  static bool SameAsReference(const std::string& path, const std::string& bytes,
                              const std::vector<size_t>& sizes) {
    CTextFile file;
    EXPECT_TRUE(file.Open(path));
    ReferenceReader reference(bytes);
    std::string got, expected;
    for (size_t call = 0;; ++call) {
      const size_t size = sizes[call % sizes.size()];
      got.assign(size, '\0');
      expected.assign(size, '\0');
      got.resize(file.Read(got.data(), size));
      expected.resize(reference.Read(expected.data(), size));
      if (got != expected) {
        ADD_FAILURE() << "call " << call << " of " << size << " bytes: " << got.size() << " bytes against "
                      << expected.size();
        return false;
      }
      if (got.empty() && expected.empty()) {
        // Both ended; a further call must stay at the end.
        return file.Read(got.data(), 1) == 0 && reference.Read(expected.data(), 1) == 0;
      }
    }
  }
};

TEST_F(TextFileRead, RandomContentsAndSizes) {
  std::mt19937 random(18);
  // Mostly plain text, with CR, LF and CR LF often, and 0x1A seldom.
  static const char kAlphabet[] = "abcdefgh \t;\x80\xff\0\n\n\n\r\r\r";
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string bytes(std::uniform_int_distribution<size_t>(0, 40000)(random), 'x');
    for (char& c : bytes) c = alphabet[letter(random)];
    if (round % 10 == 9 && !bytes.empty()) {
      bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] = 0x1A;
    }
    std::vector<size_t> sizes;
    for (int i = 0; i < 7; ++i) sizes.push_back(std::uniform_int_distribution<size_t>(1, 9000)(random));
    if (round % 3 == 0) sizes = {8192};
    ASSERT_TRUE(SameAsReference(Write("source", bytes), bytes, sizes));
  }
}

// A CR LF pair at every place around the start, a chunk boundary of the file and the next one, read
// with sizes that end a read between the two bytes, on them and on either side.
TEST_F(TextFileRead, EverySplitOfCrLf) {
  std::vector<size_t> places;
  for (size_t at = 0; at < 12; ++at) places.push_back(at);
  for (size_t at = 8180; at < 8200; ++at) places.push_back(at);
  for (size_t at = 16375; at < 16390; ++at) places.push_back(at);
  for (size_t at : places) {
    for (const char* pair : {"\r\n", "\r\r\n", "\r\x1A", "\rx"}) {
      const std::string bytes = std::string(at, 'a') + pair + std::string(at % 7 + 1, 'z') + "\r";
      const std::string path = Write("source", bytes);
      for (size_t size : {size_t{1}, size_t{2}, size_t{3}, at, at + 1, at + 2, size_t{8191}, size_t{8192},
                          size_t{8193}, size_t{16384}}) {
        if (size == 0) continue;  // a pair at the very start
        SCOPED_TRACE(testing::Message() << "pair at " << at << ", reads of " << size);
        ASSERT_TRUE(SameAsReference(path, bytes, {size}));
      }
    }
  }
}

}  // namespace
