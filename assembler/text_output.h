#pragma once

#include <cstdio>
#include <string>

/// Line end of every text output, whatever the platform.
inline constexpr char kLineEnd[] = "\r\n";

/// Appends the 16 binary digits of `word`, bit 15 first.
void AppendBits(std::string& line, unsigned word);

/// Writes `text` whole; false when the write fails.
inline bool WriteText(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
