#pragma once

#include <functional>

/// Holds the GUI thread for `milliseconds` before a translation runs, handling no events meanwhile.
void TranslationPause(int milliseconds);

/// Replaces the wait of TranslationPause by `standIn`, which receives the length asked for; an
/// empty function restores the real wait. For tests that must not pay the wait many times over.
void SetTranslationPauseForTests(std::function<void(int)> standIn);
