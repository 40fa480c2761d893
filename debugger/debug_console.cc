#include "debug_console.h"

CConsole::KeyState CDebugConsole::NextKey(uint8_t& key) {
  std::lock_guard lock(m_mutex);
  if (m_keys.empty()) return KeyState::Exhausted;
  key = m_keys.front();
  m_keys.pop_front();
  return KeyState::Ready;
}

void CDebugConsole::Write(uint8_t byte) {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return m_output.size() < kPendingOutput || m_writerReleased; });
  m_output.push_back(static_cast<char>(byte));
}

void CDebugConsole::Type(const std::string& keys) {
  {
    std::lock_guard lock(m_mutex);
    m_keys.insert(m_keys.end(), keys.begin(), keys.end());
  }
  m_changed.notify_all();
}

void CDebugConsole::DropKeys() {
  std::lock_guard lock(m_mutex);
  m_keys.clear();
}

bool CDebugConsole::WaitForKey() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [this] { return !m_keys.empty() || m_woken; });
  m_woken = false;
  return !m_keys.empty();
}

void CDebugConsole::Wake() {
  {
    std::lock_guard lock(m_mutex);
    m_woken = true;
    // The machine looks for a stop or refresh request only every so many instructions: until the
    // window takes the output, writes must not wait, or the request would never be seen.
    m_writerReleased = true;
  }
  m_changed.notify_all();
}

std::string CDebugConsole::TakeOutput() {
  std::string taken;
  {
    std::lock_guard lock(m_mutex);
    taken.swap(m_output);
    m_writerReleased = false;
  }
  m_changed.notify_all();
  return taken;
}
