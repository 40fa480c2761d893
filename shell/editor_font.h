#pragma once

#include <QFont>

/// True when every printable ASCII character of `font` has one and the same advance, so columns line up.
bool HasEqualAsciiAdvances(const QFont& font);

/// The editor's font: `preferred` (the platform's fixed font) when its printable ASCII characters share
/// one advance, otherwise the first of a few common monospace families that does, at the same size.
QFont EditorFont(const QFont& preferred);
