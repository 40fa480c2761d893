#pragma once

#include <cstddef>
#include <string>

#include "console.h"

/// A console for runs without a person: keys from a fixed script, output collected in memory.
/// When the script has run out, the keyboard says so (the run ends as input exhausted).
class CScriptConsole : public CConsole {
 public:
  explicit CScriptConsole(std::string input = {}) : m_input(std::move(input)) {}

  KeyState NextKey(uint8_t& key) override {
    if (m_next == m_input.size()) return KeyState::Exhausted;
    key = static_cast<uint8_t>(m_input[m_next++]);
    return KeyState::Ready;
  }
  void Write(uint8_t byte) override { m_output.push_back(static_cast<char>(byte)); }

  /// Every byte the program wrote, in order.
  const std::string& Output() const { return m_output; }
  /// Keys the machine has not yet asked for.
  size_t KeysLeft() const { return m_input.size() - m_next; }

 private:
  std::string m_input;
  size_t m_next = 0;
  std::string m_output;
};
