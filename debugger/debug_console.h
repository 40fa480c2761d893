#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "console.h"

/// The console of a machine run by the debugger: keys typed by the user wait in a queue until the
/// program reads them; output collects until the window takes it, and a write to a full console
/// waits until it does or Wake is called. Keys and output are handed over
/// between the window's thread and the machine's worker thread.
///
/// With no key typed the keyboard answers "exhausted", which ends the run after that instruction
/// (its status read gives 0, as a spinning poll would see): the run controller then waits for a
/// key without spinning and goes on, so a program in GETC costs no processor time.
class CDebugConsole : public CConsole {
 public:
  /// The output that may wait for the window. A program that writes faster than the window takes
  /// its output waits at a full console, as at a display that is not ready, so the window never has
  /// more to show at a refresh than it can take at once and Stop stays quick.
  static constexpr size_t kPendingOutput = size_t{64} << 10;

  KeyState NextKey(uint8_t& key) override;
  void Write(uint8_t byte) override;

  /// Queues keys for the program, in order.
  void Type(const std::string& keys);
  /// Drops keys not yet read.
  void DropKeys();
  /// Blocks until a key is queued or Wake is called; true when a key is there.
  bool WaitForKey();
  /// Ends a WaitForKey at once, from any thread, and lets writes go on past a full console until
  /// the output is next taken.
  void Wake();
  /// The output written since the last call, which lets a waiting writer go on.
  std::string TakeOutput();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<uint8_t> m_keys;
  std::string m_output;
  bool m_woken = false;
  bool m_writerReleased = false;
};
