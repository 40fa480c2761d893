#pragma once

/// The editor row's height after the splitter went from `oldHeight` to `newHeight` pixels:
/// three quarters at the first layout (which sets `splitSet`), afterwards the share that the
/// editor, `editorHeight` high, has now, rounded half up. -1 leaves the split alone.
int SplitEditorHeight(bool barsReady, bool& splitSet, int oldHeight, int newHeight, int editorHeight);
