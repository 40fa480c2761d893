#pragma once

#include <termios.h>

#include <cstdio>
#include <string>

#include "console.h"

class CMachine;

/// Where lc2sim's keys come from and its output goes.
///
/// Keys: a fixed script (--input), a file descriptor read to its end (--input-file, standard input
/// that is no terminal), or a terminal read as keys are typed. Output: written to a stream, or
/// collected for the JSON report.
class CCliConsole : public CConsole {
 public:
  /// Keys from `script`; nothing more once it has run out.
  void UseScript(std::string script);
  /// Keys read from `fd` as the program asks for them; at its end the script has run out.
  void UseStream(int fd);
  /// Keys typed at the terminal `fd`: never runs out; waits a little for a key, then lets the
  /// program look again. Stops `machine` once it has been asked to stop.
  void UseTerminal(int fd, CMachine& machine);
  /// Output to `stream` (nullptr: collected in Output()).
  void SetOutput(std::FILE* stream) { m_stream = stream; }

  KeyState NextKey(uint8_t& key) override;
  void Write(uint8_t byte) override;

  const std::string& Output() const { return m_output; }

 private:
  enum class Source { Script, Stream, Terminal };
  bool Refill();

  Source m_source = Source::Script;
  int m_fd = -1;
  std::string m_buffer;  // keys not yet handed to the machine
  size_t m_next = 0;
  bool m_ended = false;
  CMachine* m_machine = nullptr;
  std::FILE* m_stream = nullptr;
  std::string m_output;
};

/// Puts a terminal into key-at-a-time mode without echo for as long as it lives, again after each
/// SIGCONT (Ctrl+Z and fg); signals still arrive, so Ctrl+C can stop a program that never reads
/// the keyboard.
class CRawTerminal {
 public:
  explicit CRawTerminal(int fd);
  ~CRawTerminal() { Restore(); }
  CRawTerminal(const CRawTerminal&) = delete;
  CRawTerminal& operator=(const CRawTerminal&) = delete;
  void Restore();

 private:
  int m_fd;
  bool m_changed = false;
  termios m_saved{};
};

/// Until the program ends, SIGINT, SIGTERM, SIGHUP and SIGQUIT ask `machine` to stop (so that the
/// terminal is put back on the way out) instead of ending the process.
void StopOnSignals(CMachine& machine);
/// True once one of those signals has arrived.
bool StopSignalled();
