#pragma once

#include <cstdint>

/// The keyboard and display behind the machine's device registers. The command line, Quarvel's
/// debugger and the tests each implement it; the machine calls it only from the thread that runs it.
class CConsole {
 public:
  /// What the keyboard has for the machine when it looks for the next key.
  enum class KeyState {
    Ready,      // a key is in `key`; it becomes the waiting key
    NotYet,     // an interactive keyboard with nothing typed yet: the status reads 0 and the run goes on
    Exhausted,  // a script that has run out: the status reads 0 and the run ends after the instruction
  };

  virtual ~CConsole() = default;

  /// Asked only when no key is waiting and the program looks at the keyboard (status or data read).
  /// An interactive console may wait a little (some milliseconds) for a key to spare a polling
  /// loop's spinning; a Run stops right after a NotYet once CMachine::RequestStop was called, which
  /// the console may do itself (Ctrl+C).
  virtual KeyState NextKey(uint8_t& key) = 0;
  /// One byte the program wrote to the display data register.
  virtual void Write(uint8_t byte) = 0;
};
