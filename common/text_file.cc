#include "text_file.h"

CTextFile::~CTextFile() { Close(); }

bool CTextFile::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "rb");
  m_pos = m_len = 0;
  m_ended = m_error = m_heldCr = false;
  return m_file != nullptr;
}

void CTextFile::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool CTextFile::Fill() {
  if (m_ended || !m_file) return false;
  m_pos = 0;
  m_len = std::fread(m_raw, 1, sizeof m_raw, m_file);
  if (m_len == 0) {
    m_ended = true;
    if (std::ferror(m_file)) m_error = true;
    return false;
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

size_t CTextFile::Read(char* buffer, size_t size) {
  size_t n = 0;
  while (n < size) {
    // Hand over what this chunk gave before reading the file again.
    if (n > 0 && m_pos == m_len && !m_heldCr) break;
    // Plain bytes are copied straight; only CR and 0x1A need a closer look.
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
