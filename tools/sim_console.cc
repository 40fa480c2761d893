#include "sim_console.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "machine.h"

namespace {
// How long a look at the terminal waits for a key: short enough that a program polling the
// keyboard keeps running, long enough that a GETC loop does not spin through the step limit.
constexpr int kKeyWaitMilliseconds = 10;
constexpr size_t kReadSize = 4096;

CMachine* g_signalledMachine = nullptr;
volatile std::sig_atomic_t g_signalled = 0;

void OnStopSignal(int) {
  g_signalled = 1;
  if (g_signalledMachine) g_signalledMachine->RequestStop();
}

// The mode a raw terminal wants back after Ctrl+Z and fg: the shell sets its own while the job
// is stopped. Only in the foreground; a job continued in the background gets it at its fg.
int g_rawFd = -1;
termios g_rawModes{};
volatile std::sig_atomic_t g_rawActive = 0;

void OnContinue(int) {
  const int savedErrno = errno;
  if (g_rawActive && tcgetpgrp(g_rawFd) == getpgrp()) tcsetattr(g_rawFd, TCSANOW, &g_rawModes);
  errno = savedErrno;
}
}  // namespace

void CCliConsole::UseScript(std::string script) {
  m_source = Source::Script;
  m_buffer = std::move(script);
  m_next = 0;
  m_ended = true;
}

void CCliConsole::UseStream(int fd) {
  m_source = Source::Stream;
  m_fd = fd;
  m_ended = false;
}

void CCliConsole::UseTerminal(int fd, CMachine& machine) {
  m_source = Source::Terminal;
  m_fd = fd;
  m_machine = &machine;
  m_ended = false;
}

bool CCliConsole::Refill() {
  if (m_source == Source::Terminal) {
    if (StopSignalled()) return false;
    pollfd ready{m_fd, POLLIN, 0};
    if (poll(&ready, 1, kKeyWaitMilliseconds) <= 0) return false;
  }
  m_buffer.resize(kReadSize);
  ssize_t count;
  do {
    count = read(m_fd, m_buffer.data(), kReadSize);
  } while (count < 0 && errno == EINTR && !StopSignalled());
  m_buffer.resize(count > 0 ? static_cast<size_t>(count) : 0);
  m_next = 0;
  if (count <= 0) m_ended = true;  // end of file, or a read error: the script is over either way
  return count > 0;
}

CConsole::KeyState CCliConsole::NextKey(uint8_t& key) {
  if (m_next == m_buffer.size()) {
    if (m_ended) return KeyState::Exhausted;
    // Only a terminal can have nothing yet and more later.
    if (!Refill()) return m_ended ? KeyState::Exhausted : KeyState::NotYet;
  }
  key = static_cast<uint8_t>(m_buffer[m_next++]);
  return KeyState::Ready;
}

void CCliConsole::Write(uint8_t byte) {
  if (m_stream) {
    std::putc(byte, m_stream);
  } else {
    m_output.push_back(static_cast<char>(byte));
  }
}

CRawTerminal::CRawTerminal(int fd) : m_fd(fd) {
  if (tcgetattr(fd, &m_saved) != 0) return;
  termios raw = m_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  m_changed = tcsetattr(fd, TCSANOW, &raw) == 0;  // keys typed ahead are kept
  if (!m_changed) return;
  g_rawFd = fd;
  g_rawModes = raw;
  g_rawActive = 1;
  struct sigaction action {};
  action.sa_handler = OnContinue;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCONT, &action, nullptr);
}

void CRawTerminal::Restore() {
  // Off before the saved modes go back, so that no later SIGCONT makes the terminal raw again.
  g_rawActive = 0;
  if (m_changed) tcsetattr(m_fd, TCSANOW, &m_saved);
  m_changed = false;
}

void StopOnSignals(CMachine& machine) {
  g_signalledMachine = &machine;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

bool StopSignalled() { return g_signalled != 0; }
