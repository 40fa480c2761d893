#include "text_file.h"

#include <algorithm>
#include <cstring>

CTextFile::~CTextFile() { Close(); }

bool CTextFile::Open(const std::string& path, Bom bom) {
  Close();
  m_file = std::fopen(path.c_str(), "rb");
  m_pos = m_len = m_stop = 0;
  m_ended = m_error = m_heldCr = false;
  m_skipBom = bom == Bom::Skip;
  return m_file != nullptr;
}

void CTextFile::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool CTextFile::Fill() {
  if (m_ended || !m_file) return false;
  m_pos = 0;
  m_len = m_stop = std::fread(m_raw, 1, sizeof m_raw, m_file);
  if (m_len == 0) {
    m_ended = true;
    if (std::ferror(m_file)) m_error = true;
    return false;
  }
  if (const void* eof = std::memchr(m_raw, 0x1A, m_len)) m_stop = Offset(eof);
  if (m_skipBom) {
    m_skipBom = false;
    // The first read of a file holds its first three bytes whenever it has them.
    if (m_len >= 3 && std::memcmp(m_raw, "\xEF\xBB\xBF", 3) == 0) {
      m_pos = 3;
      if (m_pos == m_len) return Fill();
    }
  }
  return true;
}

int CTextFile::NextByte() {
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
      --m_pos;  // the CR stands alone; the byte after it is read next time
      return '\r';
    }
    if (c == 0x1A) {
      m_ended = true;
      m_pos = m_len = m_stop = 0;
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

size_t CTextFile::Read(char* buffer, size_t size) {
  size_t n = 0;
  while (n < size) {
    // Hand over what this chunk gave before reading the file again.
    if (n > 0 && m_pos == m_len && !m_heldCr) break;
    // The run of plain bytes up to the next CR or 0x1A is copied at once; only those two need a
    // closer look.
    if (!m_heldCr && m_pos < m_stop) {
      const size_t room = std::min(size - n, m_stop - m_pos);
      const void* cr = std::memchr(m_raw + m_pos, '\r', room);
      const size_t run = cr ? Offset(cr) - m_pos : room;
      std::memcpy(buffer + n, m_raw + m_pos, run);
      n += run;
      m_pos += run;
      if (run == room) continue;
    }
    int c = NextByte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
  }
  return n;
}

size_t CTextFile::GetLine(char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t n = 0;
  while (n + 1 < size) {
    int c = NextByte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n;
}
