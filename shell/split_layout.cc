/*
 * Keeps the editor's share when the height changes: 100 of 300 pixels becomes 67 of 200.
 */
#include "split_layout.h"

#include <cmath>

int SplitEditorHeight(bool barsReady, bool& splitSet, int oldHeight, int newHeight, int editorHeight) {
  // A zero old height has no share and would divide by zero.
  if (!barsReady || oldHeight == 0) return -1;
  if (!splitSet) {
    splitSet = true;
    return newHeight * 3 / 4;
  }
  return static_cast<int>(std::floor(static_cast<double>(editorHeight) * newHeight / oldHeight + 0.5));
}
