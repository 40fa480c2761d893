#pragma once

#include <cstdint>
#include <string_view>

/// An LC-2 number as programs and the assembler write it: x3000 (hexadecimal), #12 or 12 (decimal,
/// signed). False unless the whole text is one and it lies in low..high.
bool ParseLc2Number(std::string_view text, int64_t low, int64_t high, int64_t& value);

/// A whole number in `base` (digits and an optional leading '-'), nothing else. False unless the
/// whole text is one that fits.
bool ParseDigits(std::string_view text, int base, int64_t& value);
