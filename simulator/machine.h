#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console.h"

/// The condition code: always exactly one of N, Z, P.
enum class Cc : uint8_t { N, Z, P };

/// How a run, or one step, ended.
enum class RunEnd {
  Running,         // Step only: the instruction ended nothing
  Halted,          // the clock stopped: a store cleared bit 15 of xFFFF (HALT does that)
  SelfLoop,        // a taken BR, a JMP or a JMPR went to its own address
  StepLimit,       // Run's limit of instructions ran out
  InputExhausted,  // a keyboard status read found no key and the console's script has run out
  Breakpoint,      // Run only: PC reached a breakpoint (the instruction there is not executed)
  Stopped,         // Run only: RequestStop was called
};

/// Device register addresses.
constexpr uint16_t kDisplayStatus = 0xF3FC;
constexpr uint16_t kDisplayData = 0xF3FF;
constexpr uint16_t kKeyboardStatus = 0xF400;
constexpr uint16_t kKeyboardData = 0xF401;
constexpr uint16_t kMachineControl = 0xFFFF;

/// What the last instruction executed changed, for the debugger's marks and lc2sim --trace.
/// An instruction writes at most one register and at most one memory word.
struct StepChange {
  uint16_t address = 0;  // where the instruction was fetched
  uint16_t word = 0;     // the instruction word
  int reg = -1;          // register written (0-7), or -1
  uint16_t regValue = 0;
  bool memoryWritten = false;  // device registers included (a display write is one)
  uint16_t memoryAddress = 0;
  uint16_t memoryValue = 0;
  bool ccSet = false;
};

/// The LC-2 machine: registers, PC, CC, 65,536 words of memory and the devices. No I/O of its own:
/// console traffic goes through the CConsole given to it.
///
/// Typical use:
///   CMachine machine(console);
///   machine.Reset();
///   machine.LoadObject(osBytes, error);            // see os_image.h
///   machine.LoadObject(programBytes, error, &origin);
///   machine.Start(origin);                         // PC, and the clock running
///   RunEnd end = machine.Run(10'000'000);
/// Step() runs one instruction and leaves what it changed in LastChange().
///
/// Every member but RequestStop belongs to one thread at a time: a debugger reads and changes the
/// state only while no Run is going. The object holds all of memory (128 KiB): keep it on the heap.
class CMachine {
 public:
  explicit CMachine(CConsole& console);
  CMachine(const CMachine&) = delete;
  CMachine& operator=(const CMachine&) = delete;

  /// Every register and memory word 0, CC = Z, no key waiting, step count 0. Breakpoints stay.
  void Reset();
  /// Loads an object file: big-endian words, the first the origin, the rest from there on (wrapping
  /// at xFFFF). Memory is written as is, device addresses included. False with `error` set for an
  /// empty file or an odd byte count; then memory is untouched.
  bool LoadObject(const uint8_t* bytes, size_t size, std::string& error, uint16_t* origin = nullptr);
  bool LoadObject(const std::vector<uint8_t>& bytes, std::string& error, uint16_t* origin = nullptr) {
    return LoadObject(bytes.data(), bytes.size(), error, origin);
  }
  /// PC = `pc` and the machine control register x8000 (clock running), whatever a file put there.
  void Start(uint16_t pc);

  /// Runs one instruction (starting the clock first if it was stopped) and says what it ended.
  /// Ignores breakpoints and the stop request.
  RunEnd Step();
  /// Runs up to `limit` instructions (starting the clock if stopped). Stops before an instruction at
  /// a breakpoint, except the first one of this run, so a run can go on from a breakpoint. When the
  /// last allowed instruction also ends the run some other way, that end is reported.
  RunEnd Run(uint64_t limit);

  /// Thread-safe: the running Run returns Stopped soon after (within a few thousand instructions, or
  /// at once when the program finds no key yet). A request made while nothing runs stops the next
  /// Run before its first instruction; the request is used up when Run returns Stopped.
  void RequestStop() { m_stopRequested.store(true, std::memory_order_relaxed); }
  void ClearStopRequest() { m_stopRequested.store(false, std::memory_order_relaxed); }

  void SetBreakpoint(uint16_t address, bool on);
  bool HasBreakpoint(uint16_t address) const { return m_breakpoints[address] != 0; }
  void ClearBreakpoints();

  uint16_t Reg(int index) const { return m_reg[index & 7]; }
  void SetReg(int index, uint16_t value) { m_reg[index & 7] = value; }
  uint16_t Pc() const { return m_pc; }
  void SetPc(uint16_t pc) { m_pc = pc; }
  Cc Condition() const { return m_cc; }
  void SetCondition(Cc cc) { m_cc = cc; }

  /// The stored word, device addresses included (what a file loaded there), no device involved.
  uint16_t Word(uint16_t address) const { return m_memory[address]; }
  void SetWord(uint16_t address, uint16_t value) { m_memory[address] = value; }
  /// What a program's load would read now, without taking a key or ending the run. For the
  /// keyboard registers it may ask the console for a key, which then waits as it would have anyway.
  uint16_t Peek(uint16_t address);

  /// Instructions executed since Reset, the last one included.
  uint64_t Steps() const { return m_steps; }
  /// What the last instruction run by Step changed (Run keeps no record, for speed).
  const StepChange& LastChange() const { return m_change; }

 private:
  uint16_t ReadDevice(uint16_t address);
  void WriteDevice(uint16_t address, uint16_t value);
  /// What an instruction works on besides the registers. Run keeps it in local variables, which
  /// the compiler can hold in machine registers: members would go through memory every step.
  struct Cursor {
    uint16_t pc;
    uint16_t ccValue;  // CC as a value it is set from: the sign and zero tests wait for a branch
    uint64_t step;   // the running instruction's number, from 0 at Reset
    uint64_t pause;  // Run's loop goes on while step < pause; an end sets it to 0
    RunEnd end;
  };
  static void End(Cursor& cursor, RunEnd end) {
    cursor.end = end;
    cursor.pause = 0;
  }
  enum class KeyLook { Waiting, None, Exhausted };
  KeyLook LookForKey();
  uint16_t Read(uint16_t address, Cursor& cursor);
  template <bool kRecord>
  void Write(uint16_t address, uint16_t value, Cursor& cursor);
  template <bool kRecord>
  void SetRegister(std::array<uint16_t, 8>& reg, Cursor& cursor, int index, uint16_t value);
  template <bool kRecord>
  void Execute(std::array<uint16_t, 8>& reg, Cursor& cursor);
  template <bool kCheckBreakpoints>
  RunEnd RunLoop(uint64_t limit);
  void StartClock();

  CConsole& m_console;
  std::array<uint16_t, 65536> m_memory{};
  std::array<uint16_t, 8> m_reg{};
  uint16_t m_pc = 0;
  Cc m_cc = Cc::Z;
  uint64_t m_steps = 0;
  StepChange m_change;
  RunEnd m_end = RunEnd::Running;  // what the running instruction ended
  bool m_inRun = false;            // Run, not Step, is executing: a stop request counts

  bool m_keyWaiting = false;
  uint8_t m_key = 0;                  // the waiting key
  uint8_t m_lastKey = 0;              // the last key taken
  uint64_t m_keyFrom = 0;             // the step from which the waiting key can be seen
  uint64_t m_takenAt = ~uint64_t{0};  // the step that last took a key
  uint16_t m_displayData = 0;

  std::vector<uint8_t> m_breakpoints = std::vector<uint8_t>(65536);
  int m_breakpointCount = 0;
  std::atomic<bool> m_stopRequested{false};
};
