#pragma once

#include <QString>
#include <cstdint>
#include <optional>

/// A 16-bit value typed the way LC-2 assembly writes numbers: x3000 or 0x3000 (hexadecimal), #12,
/// 12 or -5 (decimal, wrapped to 16 bits). Nothing for other text or a value out of range.
std::optional<uint16_t> ParseLc2Number(const QString& text);

/// `value` as the debugger shows it: x3000, and as a signed decimal.
QString HexText(uint16_t value);
QString SignedText(uint16_t value);
