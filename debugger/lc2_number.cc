/*
 * Converts between 16-bit words and the text typed or shown for them; what HexText and SignedText
 * write, ParseLc2Number reads back as the same word.
 */
#include "lc2_number.h"

std::optional<uint16_t> ParseLc2Number(const QString& text) {
  QString digits = text.trimmed();
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    digits.remove(0, 2);
    base = 16;
  } else if (digits.startsWith(QLatin1Char('x'), Qt::CaseInsensitive)) {
    digits.remove(0, 1);
    base = 16;
  } else if (digits.startsWith(QLatin1Char('#'))) {
    digits.remove(0, 1);
  }
  // toLongLong takes a sign itself, so without this check "x+1F" would pass as 31.
  if (digits.isEmpty() || (base == 16 && (digits.startsWith(u'-') || digits.startsWith(u'+')))) {
    return std::nullopt;
  }
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok, base);
  // Hexadecimal covers the word's bits; decimal its signed and unsigned readings.
  if (!ok || value > 0xFFFF || value < (base == 16 ? 0 : -0x8000)) return std::nullopt;
  // The cast wraps negative decimals: -5 becomes 0xFFFB.
  return static_cast<uint16_t>(value);
}

QString HexText(uint16_t value) {
  return QLatin1Char('x') + QString::number(value, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

QString SignedText(uint16_t value) { return QString::number(static_cast<int16_t>(value)); }
