#pragma once

#include <cstdio>
#include <string>

#include "text_file.h"

/// Turns a text file of binary or hexadecimal words, one a line, into an object file.
class CBaseConverter {
 public:
  /// Result of Convert when reading stopped on a read error.
  static constexpr int kReadError = -1;
  /// Result of Convert when a word could not be written to the output.
  static constexpr int kWriteError = -2;

  CBaseConverter() = default;
  ~CBaseConverter();
  CBaseConverter(const CBaseConverter&) = delete;
  CBaseConverter& operator=(const CBaseConverter&) = delete;

  /// Opens the digit text for reading in text mode; false when it cannot be opened.
  bool OpenInput(const std::string& path);
  /// Creates or truncates the object file; false when it cannot be opened.
  bool OpenOutput(const std::string& path);
  /// Writes the object file to `file`, already open for binary writing; Close closes it.
  void SetOutput(std::FILE* file);
  /// Selects base 2 or 16; base 2 until changed.
  void SetBase(int base);
  /// Converts every line, reporting each bad one; returns the number of errors reported,
  /// kReadError on a read error, or kWriteError when the output could not be written.
  int Convert();
  /// Closes the input, then the output; false when the output did not close cleanly.
  bool Close();

 private:
  bool WriteWord(unsigned word);

  CTextFile m_input;
  std::FILE* m_output = nullptr;
  int m_base = 2;
};
