#pragma once

class QKeyEvent;

namespace platform {

/// The Caps Lock and Num Lock states, as the last key event reported them. The native modifiers
/// of a key event carry the keyboard's state mask on X11 and Wayland; elsewhere both stay off.
class LockKeys {
 public:
  static void Observe(const QKeyEvent& event);
  static bool CapsLock() { return s_bCapsLock; }
  static bool NumLock() { return s_bNumLock; }

 private:
  static inline bool s_bCapsLock = false;
  static inline bool s_bNumLock = false;
};

}  // namespace platform
