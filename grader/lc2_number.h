#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// A 16-bit value written in LC-2 notation: `x3000` (or `0x3000`), `#12`, `12`, `-5`, `b0101`.
/// Decimal values from -32768 to 65535 are taken; negative ones wrap to their 16-bit form. Empty
/// when the text is none of these or does not fit in 16 bits.
std::optional<uint16_t> ParseLc2Number(std::string_view text);
