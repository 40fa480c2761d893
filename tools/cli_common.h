#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "message_sink.h"

/// Exit statuses every translator of the command line shares.
enum CliExit {
  kExitWritten = 0,     // the outputs were written; a warning is allowed
  kExitErrors = 1,      // the source had errors; nothing was written
  kExitFatal = 2,       // the lexer stopped on a fatal condition
  kExitUnreadable = 3,  // the input could not be read
  kExitUnwritable = 4,  // an output could not be written; every earlier file is as it was
  kExitNoMemory = 5,    // memory ran out; nothing was written
  kExitUsage = 64,      // the command line was wrong
};

/// What a translator's command line asks for: `[--gnu] FILE`, `--help` or `--version`.
struct CliOptions {
  bool gnu = false;
  bool help = false;
  bool version = false;
  std::string file;
};

/// Reads the command line; false with `error` filled when it is not one of the accepted forms.
bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error);

/// A message in the form editors and build tools jump to: "FILE:LINE: error: TEXT" for one with a
/// line, "FILE: warning: TEXT" for a warning; empty for a progress or result line, which is left out.
std::string GnuMessage(const std::string& file, int line, const std::string& text);

/// Flushes standard output; false when any of it could not be written.
bool FlushStandardOutput();

/// Answers `--help` with `usage`, otherwise `--version` with the program's name and version, on
/// standard output; returns the exit status.
int ShowHelpOrVersion(const CliOptions& options, const char* program, const char* usage);

/// The exit status once standard output has failed: messages that never reached it must not pass
/// for a success or for the complete list of a source's errors, so 0 and 1 become kExitUnwritable,
/// with the reason on stderr. A status that already reports a failure stands.
int StandardOutputFailed(const char* program, int status);

/// `text` as the console shows it: every control byte (0x00 to 0x1F but the tab, and 0x7F) spelt
/// \xNN, so that a source's bytes can neither drive the terminal nor hide in it.
std::string ConsoleText(const std::string& text);

/// "PROGRAM: DETAIL" on stderr, the failure detail of a run; nothing when `detail` is empty.
void ShowFailureDetail(const char* program, const std::string& detail);

/// Prints every message on a stream, one per line: as the message pane lists it, or in GNU form.
class CConsoleTarget : public CTranslationTarget {
 public:
  CConsoleTarget(std::FILE* stream, bool gnu, std::string file)
      : m_stream(stream), m_gnu(gnu), m_file(std::move(file)) {}

 protected:
  void ShowMessage(int line, const std::string& text) override;

 private:
  std::FILE* m_stream;
  bool m_gnu;
  std::string m_file;
};
