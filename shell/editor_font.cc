#include "editor_font.h"

#include <QFontMetricsF>
#include <QStringList>

namespace {
// Tried in this order when the platform's fixed font fails; "monospace" is fontconfig's own choice.
const char* const kMonospaceFamilies[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono",
                                          "monospace"};
}  // namespace

bool HasEqualAsciiAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(QLatin1Char(' '));
  for (char c = '!'; c <= '~'; ++c) {
    if (metrics.horizontalAdvance(QLatin1Char(c)) != advance) return false;
  }
  return true;
}

QFont EditorFont(const QFont& preferred) {
  // Fontconfig's fixed-pitch flag is not enough: it calls some monospace fonts proportional, and a
  // family that is not installed resolves to any font at all. The advances themselves decide.
  if (HasEqualAsciiAdvances(preferred)) return preferred;
  for (const char* family : kMonospaceFamilies) {
    QFont candidate(preferred);
    candidate.setFamilies(QStringList{QString::fromLatin1(family)});
    candidate.setStyleHint(QFont::TypeWriter);
    candidate.setFixedPitch(true);
    if (HasEqualAsciiAdvances(candidate)) return candidate;
  }
  return preferred;
}
