#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "debug_console.h"
#include "machine.h"

/// A copy of the machine's state, published by the worker while it runs.
struct MachineSnapshot {
  std::array<uint16_t, 8> reg{};
  uint16_t pc = 0;
  Cc cc = Cc::Z;
  uint64_t steps = 0;
  std::vector<uint16_t> memory;  // every word as stored, or empty before the first copy
};

/// Runs the debugger's machine: a whole run, Step Over and Step Out on a worker thread, so the window
/// stays responsive; a single step at once. Between runs the machine belongs to the window's thread.
/// The end of a run arrives as `ended` through the event loop; while it runs, `refreshed` arrives
/// about every kRefreshMs with a fresh Snapshot().
class CRunController : public QObject {
  Q_OBJECT

 public:
  /// How often a running machine publishes its state, in milliseconds.
  static constexpr int kRefreshMs = 50;

  CRunController();
  ~CRunController() override;

  /// Resets the machine, loads the operating system and then `program` (object-file bytes), with PC
  /// at the program's origin. False with `error` set when the program cannot be loaded.
  bool Load(const std::vector<uint8_t>& program, std::string& error);
  bool IsLoaded() const { return m_bLoaded; }
  bool IsRunning() const { return m_bRunning; }
  /// Whether the program can go on: loaded, not running, and not halted or looping on itself.
  bool IsPaused() const;
  /// How the last run or step ended; Running after a completed step.
  RunEnd LastEnd() const { return m_lastEnd; }

  /// Runs until a breakpoint, the program's end or Stop.
  void Continue();
  /// Continue for a program just loaded: a breakpoint on its first instruction stops it there,
  /// before that instruction runs.
  void Start();
  /// Runs one instruction.
  void StepInto();
  /// Runs one instruction; a JSR, JSRR or TRAP runs on until the word after it is reached again at
  /// the same depth of calls.
  void StepOver();
  /// Runs until the innermost open call has returned to the word after it.
  void StepOut();
  /// Whether Step Out has a call to leave.
  bool InSubroutine() const;
  /// Asks a running machine to stop; `ended` follows with Stopped.
  void Stop();
  /// Stops a running machine and waits for it; `ended` has come when this returns.
  void StopNow();

  /// Breakpoints by address; they stay across loads and may change while the machine runs.
  void SetBreakpoint(uint16_t address, bool on);
  bool HasBreakpoint(uint16_t address) const;
  void ClearBreakpoints();

  /// Keys for the program's keyboard, read one at a time as the program asks.
  void TypeKeys(const std::string& keys) { m_console.Type(keys); }
  /// Output the program wrote since the last call.
  std::string TakeOutput() { return m_console.TakeOutput(); }
  /// While running: whether the program is waiting for a key that has not been typed.
  bool WaitingForInput() const { return m_bWaiting; }

  /// The machine, for reading and editing while it does not run.
  CMachine& Machine() { return m_machine; }
  const CMachine& Machine() const { return m_machine; }
  /// The state last published by the running machine.
  MachineSnapshot Snapshot() const;
  /// The step count of the state last published, without copying the rest.
  uint64_t PublishedSteps() const;

  /// The run's own clock: when Stop was last asked for, and when the last run ended.
  std::chrono::steady_clock::time_point StopAskedAt() const { return m_stopAskedAt; }
  std::chrono::steady_clock::time_point EndedAt() const { return m_endedAt; }

 signals:
  void refreshed();
  void ended(RunEnd end);

 private:
  void Launch(int target, size_t depth);
  void Work(int target, size_t depth);
  RunEnd RunUntilEnd(int target, size_t depth);
  void Publish();
  /// Brings the machine's breakpoints in line with the set: now, or at the worker's next pause.
  void TakeBreakpointChanges();
  void ApplyBreakpointChanges();
  void RequestRefresh();
  void Finish();

  CDebugConsole m_console;
  CMachine m_machine{m_console};
  bool m_bLoaded = false;
  bool m_bRunning = false;
  RunEnd m_lastEnd = RunEnd::Running;
  RunEnd m_workerEnd = RunEnd::Running;  // set by the worker, taken over when it has ended
  int m_tempBreakpoint = -1;  // the target of Step Over or Step Out, unless a user breakpoint is there

  std::thread m_worker;
  std::atomic<bool> m_bStopWanted{false};
  std::atomic<bool> m_bWaiting{false};
  QTimer m_refreshTimer;

  mutable std::mutex m_mutex;  // guards what follows, shared with the worker
  std::set<uint16_t> m_breakpoints;
  bool m_bBreakpointsChanged = false;
  MachineSnapshot m_snapshot;

  std::chrono::steady_clock::time_point m_stopAskedAt;
  std::chrono::steady_clock::time_point m_endedAt;
};
