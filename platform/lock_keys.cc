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
  bool caps = (event.nativeModifiers() & kLockMask) != 0;
  bool num = (event.nativeModifiers() & kMod2Mask) != 0;
  // The mask is the state from before the event, and a lock key changes its own lock on the way: its
  // press turns the lock over, and its release carries the lock set whether it went on or off.
  const bool press = event.type() == QEvent::KeyPress;
  if (event.key() == Qt::Key_CapsLock) caps = press ? !caps : s_bCapsLock;
  if (event.key() == Qt::Key_NumLock) num = press ? !num : s_bNumLock;
  s_bCapsLock = caps;
  s_bNumLock = num;
}

}  // namespace platform
