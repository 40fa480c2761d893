#pragma once

#include <string>

/// Error count of a run that ran out of memory: nothing was written, and the run's
/// m_failureDetail says what was being done.
constexpr int kOutOfMemory = -4;

/// The receiver of a translation's messages: the editor's document, or a command-line tool.
/// Every message with a source line counts as one error of the running command.
class CTranslationTarget {
 public:
  virtual ~CTranslationTarget() = default;

  /// Lists one message; `line` is its source line, or 0 when it names none.
  void AddMessage(int line, const std::string& text) {
    ShowMessage(line, text);
    if (line != 0) ++m_nErrors;
  }

  /// Error count of the running command; -1 input unreadable, -2 output unwritable, kOutOfMemory.
  int m_nErrors = 0;
  /// Why the run failed, for the console or a second line of the box: "PATH: REASON" when an output
  /// could not be written, the text of an exhausted memory; empty otherwise.
  std::string m_failureDetail;

 protected:
  virtual void ShowMessage(int line, const std::string& text) = 0;
};

/// The target whose translate command is running on this thread, or none. One translation runs at a
/// time on each thread.
CTranslationTarget* CurrentTranslationTarget();
void SetCurrentTranslationTarget(CTranslationTarget* target);

/// Makes `target` current for the lifetime of this object.
class ScopedTranslationTarget {
 public:
  explicit ScopedTranslationTarget(CTranslationTarget& target) { SetCurrentTranslationTarget(&target); }
  ~ScopedTranslationTarget() { SetCurrentTranslationTarget(nullptr); }
  ScopedTranslationTarget(const ScopedTranslationTarget&) = delete;
  ScopedTranslationTarget& operator=(const ScopedTranslationTarget&) = delete;
};

/// The message sink of the assembler and the converter: printf-style; a message with a line is
/// shown as "Line %d: %s". Without a current target nothing is reported.
void ReportMessage(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
