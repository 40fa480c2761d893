#include "lock_keys.h"

#include <QKeyEvent>

namespace platform {

namespace {
// The state-mask bits of the X keyboard protocol, which xkb on Wayland shares.
constexpr quint32 kLockMask = 1u << 1;
constexpr quint32 kMod2Mask = 1u << 4;
}  // namespace

void LockKeys::Observe(const QKeyEvent& event) {
  // A key event made up by a program has no native state; it says nothing about the keyboard.
  if (event.nativeScanCode() == 0 && event.nativeModifiers() == 0) return;
  s_bCapsLock = (event.nativeModifiers() & kLockMask) != 0;
  s_bNumLock = (event.nativeModifiers() & kMod2Mask) != 0;
}

}  // namespace platform
