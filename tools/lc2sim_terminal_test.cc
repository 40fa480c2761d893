#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "testing_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// lc2sim on a pseudo-terminal of its own, as a person at a terminal runs it.
class TerminalRun {
 public:
  explicit TerminalRun(const std::string& program) {
    m_pid = forkpty(&m_master, nullptr, nullptr, nullptr);
    if (m_pid == 0) {
      execl(LC2SIM_PATH, "lc2sim", "--max-steps", "1000000000000", program.c_str(), nullptr);
      _exit(127);
    }
  }
  ~TerminalRun() {
    if (m_pid > 0 && !m_waited) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_master >= 0) close(m_master);
  }

  bool started() const { return m_pid > 0; }
  /// The terminal's local modes: the master side reads the settings of the terminal lc2sim has.
  tcflag_t LocalModes() const {
    termios modes{};
    tcgetattr(m_master, &modes);
    return modes.c_lflag;
  }
  /// Waits, a bounded while, until lc2sim has put its terminal into key-at-a-time mode.
  bool WaitForRawMode() const {
    for (int i = 0; i < 500; ++i) {
      if ((LocalModes() & (ICANON | ECHO)) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  /// Stops lc2sim, as Ctrl+Z does (SIGTSTP would be dropped: no shell of this session waits on
  /// its process group), and waits until it has stopped.
  void Stop() const {
    kill(m_pid, SIGSTOP);
    int status = 0;
    waitpid(m_pid, &status, WUNTRACED);
  }
  void Continue() const { kill(m_pid, SIGCONT); }
  /// Line mode with echo, as a shell leaves the terminal while a job is stopped.
  void SetCookedModes() const {
    termios modes{};
    tcgetattr(m_master, &modes);
    modes.c_lflag |= ICANON | ECHO;
    tcsetattr(m_master, TCSANOW, &modes);
  }
  void Type(const std::string& keys) const {
    ASSERT_EQ(write(m_master, keys.data(), keys.size()), ssize_t(keys.size()));
  }
  /// Reads what lc2sim writes until `text` has come, a bounded while; true once it has.
  bool ReadUntil(const std::string& text, std::string& output) const {
    char buffer[4096];
    while (output.find(text) == std::string::npos) {
      pollfd ready{m_master, POLLIN, 0};
      if (poll(&ready, 1, 10'000) <= 0) return false;
      const ssize_t count = read(m_master, buffer, sizeof buffer);
      if (count <= 0) return false;
      output.append(buffer, static_cast<size_t>(count));
    }
    return true;
  }
  /// Everything lc2sim writes until it ends, then its exit status.
  int Finish(std::string& output) {
    char buffer[4096];
    for (;;) {
      pollfd ready{m_master, POLLIN, 0};
      if (poll(&ready, 1, 10'000) <= 0) break;
      const ssize_t count = read(m_master, buffer, sizeof buffer);
      if (count <= 0) break;  // EIO once lc2sim has closed its side
      output.append(buffer, static_cast<size_t>(count));
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_waited = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int m_master = -1;
  pid_t m_pid = -1;
  bool m_waited = false;
};

// Keys are read as typed, without the terminal's echo; output is not held back; the terminal gets
// its modes back.
TEST(Lc2simTerminal, KeysAsTypedAndModesRestored) {
  TempDir dir;
  WriteFile(dir / "echo.asm", ".ORIG x3000\nGETC\nOUT\nGETC\nOUT\nHALT\n.END\n");
  TerminalRun run((dir / "echo.asm"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForRawMode());
  run.Type("x");
  std::string output;
  EXPECT_TRUE(run.ReadUntil("x", output));  // before the program ends
  run.Type("y");
  EXPECT_EQ(run.Finish(output), 0);
  EXPECT_EQ(output, "xy\r\n----- Halting the processor ----- \r\n");
  EXPECT_EQ(run.LocalModes() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

// After Ctrl+Z and fg the shell has left its own modes; lc2sim takes key-at-a-time mode again and
// still gives the saved modes back at its end.
TEST(Lc2simTerminal, RawModeAgainAfterStopAndContinue) {
  TempDir dir;
  WriteFile(dir / "echo.asm", ".ORIG x3000\nGETC\nOUT\nHALT\n.END\n");
  TerminalRun run((dir / "echo.asm"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForRawMode());
  run.Stop();
  run.SetCookedModes();
  run.Continue();
  ASSERT_TRUE(run.WaitForRawMode());
  run.Type("z");
  std::string output;
  EXPECT_EQ(run.Finish(output), 0);
  EXPECT_EQ(output, "z\r\n----- Halting the processor ----- \r\n");
  EXPECT_EQ(run.LocalModes() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

// Ctrl+C stops a program that never reads the keyboard, says where it stood, and restores the modes.
TEST(Lc2simTerminal, CtrlCStopsTheRun) {
  TempDir dir;
  WriteFile(dir / "spin.asm", ".ORIG x3000\nLOOP ADD R1, R1, #1\nBRnzp LOOP\n.END\n");
  TerminalRun run((dir / "spin.asm"));
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForRawMode());
  run.Type("\x03");
  std::string output;
  EXPECT_EQ(run.Finish(output), 130);
  EXPECT_NE(output.find("lc2sim: stopped: PC=x300"), std::string::npos) << output;
  EXPECT_EQ(run.LocalModes() & (ICANON | ECHO), tcflag_t(ICANON | ECHO));
}

}  // namespace
