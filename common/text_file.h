#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

/// A file read the way the toolset reads every source: CR LF reads as LF, a 0x1A byte ends the
/// input, every other byte (NUL included) passes unchanged.
class CTextFile {
 public:
  CTextFile() = default;
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;
  ~CTextFile();

  /// What to do with a UTF-8 byte-order mark at the very start of the file.
  enum class Bom { Keep, Skip };

  /// Opens the file read-only; never creates it. With Bom::Skip a byte-order mark (EF BB BF) that
  /// starts the file is left out, as the editors that write one expect of a source.
  bool Open(const std::string& path, Bom bom = Bom::Keep);
  void Close();

  /// Reads up to `size` translated bytes; 0 at the end of the input or on a read error.
  size_t Read(char* buffer, size_t size);

  /// fgets-like: reads at most size - 1 bytes, stopping after a line feed, which is kept, and adds a
  /// terminating zero. Returns the number of bytes stored; 0 at the end or on a read error.
  size_t GetLine(char* buffer, size_t size);

  /// True once a read of the underlying file has failed.
  bool Error() const { return m_error; }
  /// True once the input has ended (end of file or a 0x1A byte).
  bool AtEnd() const { return m_ended && m_pos == m_len && !m_heldCr; }

 private:
  bool Fill();
  int NextByte();  // -1 at the end or on error
  size_t Offset(const void* inRaw) const {
    return static_cast<size_t>(static_cast<const unsigned char*>(inRaw) - m_raw);
  }

  std::FILE* m_file = nullptr;
  unsigned char m_raw[8192];
  size_t m_pos = 0;
  size_t m_len = 0;
  size_t m_stop = 0;       // where the chunk's first 0x1A stands, or m_len
  bool m_skipBom = false;  // until the first chunk is read
  bool m_ended = false;
  bool m_error = false;
  bool m_heldCr = false;  // a CR read at the end of a chunk, waiting to see what follows it
};
