#pragma once

#include <string>
#include <string_view>

/// Line end of every text output, whatever the platform.
inline constexpr char kLineEnd[] = "\r\n";

/// Appends the 16 binary digits of `word`, bit 15 first.
void AppendBits(std::string& line, unsigned word);

/// Appends the low `digits` hexadecimal digits of `value` in upper case, as "%0*X" would.
void AppendHex(std::string& line, unsigned value, int digits);

/// Appends `value` in decimal, right-aligned in `width` columns, as "%*d" would.
void AppendDecimal(std::string& line, int value, int width = 0);

/// Appends `text`, left-aligned in `width` columns and never cut, as "%-*s" would.
void AppendPadded(std::string& line, std::string_view text, size_t width);
