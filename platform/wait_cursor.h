#pragma once

namespace platform {

/// Shows the wait cursor from construction to destruction; nests.
class WaitCursor {
 public:
  WaitCursor() { Begin(); }
  ~WaitCursor() { End(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  static void Begin();
  static void End();
};

}  // namespace platform
