/*
 * Executes LC-2 instructions, either singly with a record of what changed or in a long loop
 * without one. Both routes copy PC, CC and step count into a cursor, pass it through the same
 * Execute template and store it back afterwards, so those members can be stale while the loop
 * runs. Accesses to device registers leave the fast path: they bring the step number up to date,
 * may call the console, and report an end through m_end, which Read or Write moves into the
 * cursor. Reset, loading and then Start is the order that readies a program.
 */
#include "machine.h"

#include <algorithm>

namespace {
constexpr uint16_t kClockRunning = 0x8000;
constexpr uint16_t kPageMask = 0xFE00;
// How many instructions Run executes between two looks at the stop request.
constexpr uint64_t kStopCheckInterval = 4096;

Cc CcOf(uint16_t value) {
  if (value & 0x8000) return Cc::N;
  return value == 0 ? Cc::Z : Cc::P;
}

// A value that sets `cc`.
uint16_t ValueOf(Cc cc) { return cc == Cc::N ? 0x8000 : cc == Cc::Z ? 0 : 1; }

// The nzp bit of an instruction that matches the condition code.
unsigned NzpBit(Cc cc) { return 4u >> static_cast<unsigned>(cc); }

// Flipping bit 4 and subtracting 16 extends the sign without a branch: 0x1F becomes 0x0F - 0x10 =
// 0xFFFF, and 0x0F becomes 0x1F - 0x10 = 0x0F.
uint16_t SignExtend5(uint16_t word) { return static_cast<uint16_t>((word & 0x1F) ^ 0x10) - 0x10; }
}  // namespace

CMachine::CMachine(CConsole& console) : m_console(console) {}

void CMachine::Reset() {
  m_memory.fill(0);
  m_reg.fill(0);
  m_pc = 0;
  m_cc = Cc::Z;
  m_steps = 0;
  m_change = StepChange{};
  m_end = RunEnd::Running;
  m_keyWaiting = false;
  m_key = 0;
  m_lastKey = 0;
  m_keyFrom = 0;
  // Zero here would make step 0 look as if it had already taken a key.
  m_takenAt = ~uint64_t{0};
  m_displayData = 0;
  m_openCalls.clear();
}

bool CMachine::LoadObject(const uint8_t* bytes, size_t size, std::string& error, uint16_t* origin) {
  if (size == 0) {
    error = "the object file is empty";
    return false;
  }
  if (size % 2 != 0) {
    error = "the object file has an odd number of bytes";
    return false;
  }
  uint16_t address = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
  if (origin) *origin = address;
  for (size_t i = 2; i < size; i += 2)
    m_memory[address++] = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
  return true;
}

void CMachine::Start(uint16_t pc) {
  m_pc = pc;
  m_memory[kMachineControl] = kClockRunning;
}

void CMachine::StartClock() { m_memory[kMachineControl] |= kClockRunning; }

void CMachine::SetBreakpoint(uint16_t address, bool on) {
  // Returns early when nothing changes: counting one breakpoint twice would leave
  // m_breakpointCount wrong, and Run picks its loop by that count.
  if ((m_breakpoints[address] != 0) == on) return;
  m_breakpoints[address] = on;
  m_breakpointCount += on ? 1 : -1;
}

void CMachine::ClearBreakpoints() {
  std::fill(m_breakpoints.begin(), m_breakpoints.end(), 0);
  m_breakpointCount = 0;
}

// Asks the console for a key only when none is held, then says whether the current step may see
// it. A held key stays until a keyboard data read takes it, so repeated status reads do not use up
// input.
CMachine::KeyLook CMachine::LookForKey() {
  if (!m_keyWaiting) {
    uint8_t key = 0;
    switch (m_console.NextKey(key)) {
      case CConsole::KeyState::Ready:
        m_keyWaiting = true;
        m_key = key;
        // A key taken by this instruction leaves the next one waiting from the next instruction on.
        m_keyFrom = m_takenAt == m_steps ? m_steps + 1 : m_steps;
        break;
      case CConsole::KeyState::NotYet:
        // A program waiting for a key may poll for a long time, and a console may wait a little on
        // each look: the stop request is seen here, not only between blocks of instructions.
        if (m_inRun && m_stopRequested.load(std::memory_order_relaxed)) m_end = RunEnd::Stopped;
        return KeyLook::None;
      case CConsole::KeyState::Exhausted:
        return KeyLook::Exhausted;
    }
  }
  // A key that arrives in the step that took the previous one is held but hidden: after a key
  // taken at step 7, the next has m_keyFrom 8 and gives None until then.
  return m_keyFrom <= m_steps ? KeyLook::Waiting : KeyLook::None;
}

uint16_t CMachine::ReadDevice(uint16_t address) {
  switch (address) {
    case kDisplayStatus:
      return 0x8000;
    case kDisplayData:
      return m_displayData;
    case kKeyboardStatus:
      switch (LookForKey()) {
        case KeyLook::Waiting:
          return 0x8000;
        case KeyLook::Exhausted:
          m_end = RunEnd::InputExhausted;
          return 0;
        case KeyLook::None:
          return 0;
      }
      return 0;
    case kKeyboardData:
      // A data read with no visible key repeats the last one and, unlike a status read, does not
      // end the run when input is exhausted.
      if (LookForKey() != KeyLook::Waiting) return m_lastKey;
      m_keyWaiting = false;
      m_lastKey = m_key;
      m_takenAt = m_steps;
      return m_lastKey;
    default:
      return m_memory[address];
  }
}

void CMachine::WriteDevice(uint16_t address, uint16_t value) {
  switch (address) {
    case kDisplayData:
      m_displayData = value;
      m_console.Write(static_cast<uint8_t>(value));
      break;
    case kMachineControl:
      m_memory[address] = value;
      if (!(value & kClockRunning)) m_end = RunEnd::Halted;
      break;
    default:
      break;  // the status and keyboard registers are read-only: the store does nothing
  }
}

// The device functions see the step number and report an end through the members; the cursor
// takes them back, on the devices' path only.
inline uint16_t CMachine::Read(uint16_t address, Cursor& cursor) {
  // One range check keeps the devices off the common path; xF3FD and xF3FE fall through to memory.
  if (static_cast<uint16_t>(address - kDisplayStatus) <= kKeyboardData - kDisplayStatus) [[unlikely]] {
    // LookForKey compares against m_steps, which lags behind the cursor during a run, so it is
    // updated before the device is asked.
    m_steps = cursor.step;
    const uint16_t value = ReadDevice(address);
    if (m_end != RunEnd::Running) End(cursor, m_end);
    return value;
  }
  return m_memory[address];
}

template <bool kRecord>
inline void CMachine::Write(uint16_t address, uint16_t value, Cursor& cursor) {
  if (address >= kDisplayStatus && (address <= kKeyboardData || address == kMachineControl)) [[unlikely]] {
    m_steps = cursor.step;
    WriteDevice(address, value);
    if (m_end != RunEnd::Running) End(cursor, m_end);
    if (address != kDisplayData && address != kMachineControl) return;
  } else {
    m_memory[address] = value;
  }
  if constexpr (kRecord) {
    m_change.memoryWritten = true;
    m_change.memoryAddress = address;
    m_change.memoryValue = value;
  }
}

template <bool kRecord>
inline void CMachine::SetRegister(std::array<uint16_t, 8>& reg, Cursor& cursor, int index, uint16_t value) {
  reg[index] = value;
  cursor.ccValue = value;
  if constexpr (kRecord) {
    m_change.reg = index;
    m_change.regValue = value;
    m_change.ccSet = true;
  }
}

void CMachine::OpenCall(uint16_t returnAddress) {
  // When the list is full the oldest call is dropped, which bounds its size under deep recursion
  // and keeps the innermost calls.
  if (m_openCalls.size() == kMaxOpenCalls) m_openCalls.erase(m_openCalls.begin());
  m_openCalls.push_back(returnAddress);
}

// Searches from the newest call back and removes the match with everything opened after it; a
// target that matches none leaves the list alone. With x3001 and x3012 open, a jump to x3001
// removes both.
void CMachine::CloseCalls(uint16_t target) {
  const auto found = std::find(m_openCalls.rbegin(), m_openCalls.rend(), target);
  if (found != m_openCalls.rend()) m_openCalls.erase(std::prev(found.base()), m_openCalls.end());
}

// Fetches a word, advances the PC, then lets the opcode's case change registers, memory or the PC.
// The step count is raised last, so devices see this instruction's own number throughout. An end
// raised midway does not cut the instruction short; it only stops the loop afterwards.
template <bool kRecord>
inline void CMachine::Execute(std::array<uint16_t, 8>& reg, Cursor& cursor) {
  const uint16_t pc = cursor.pc;
  const uint16_t word = Read(pc, cursor);
  const uint16_t next = static_cast<uint16_t>(pc + 1);
  cursor.pc = next;
  if constexpr (kRecord) {
    m_change.address = pc;
    m_change.word = word;
    m_change.reg = -1;
    m_change.memoryWritten = false;
    m_change.ccSet = false;
  }
  auto link = [&] {
    reg[7] = next;
    OpenCall(next);
    if constexpr (kRecord) {
      m_change.reg = 7;
      m_change.regValue = next;
    }
  };

  // Operand fields, each worked out only by the cases that use it.
  const int dr = (word >> 9) & 7;
  auto source = [&] { return reg[(word >> 6) & 7]; };
  auto operand2 = [&] { return (word & 0x20) ? SignExtend5(word) : reg[word & 7]; };
  // The page comes from the address after the instruction: at x31FF next is x3200, so offset x005
  // gives x3205.
  auto page = [&] { return static_cast<uint16_t>((next & kPageMask) | (word & 0x1FF)); };
  auto base = [&] { return static_cast<uint16_t>(source() + (word & 0x3F)); };
  switch (word >> 12) {
    case 0x0:  // BR
      // N, Z and P map to 4, 2 and 1, so bits 010 branch only on Z and 000 never matches.
      if (((word >> 9) & NzpBit(CcOf(cursor.ccValue))) != 0) {
        if (page() == pc) End(cursor, RunEnd::SelfLoop);
        cursor.pc = page();
      }
      break;
    case 0x1:  // ADD
      SetRegister<kRecord>(reg, cursor, dr, static_cast<uint16_t>(source() + operand2()));
      break;
    case 0x2:  // LD
      SetRegister<kRecord>(reg, cursor, dr, Read(page(), cursor));
      break;
    case 0x3:  // ST
      Write<kRecord>(page(), reg[dr], cursor);
      break;
    case 0x4:  // JSR, JMP
      if (word & 0x800) {
        link();
      } else if (page() == pc) {
        End(cursor, RunEnd::SelfLoop);
      }
      cursor.pc = page();
      break;
    case 0x5:  // AND
      SetRegister<kRecord>(reg, cursor, dr, source() & operand2());
      break;
    case 0x6:  // LDR
      SetRegister<kRecord>(reg, cursor, dr, Read(base(), cursor));
      break;
    case 0x7:  // STR
      Write<kRecord>(base(), reg[dr], cursor);
      break;
    case 0x8: {  // RTI
      // Pops the saved condition at R6 and then the PC from the word below, so R6 of x2FFF ends as
      // x2FFD. The highest of the three condition bits wins, and with none set CC becomes Z.
      const uint16_t saved = Read(reg[6], cursor);
      cursor.ccValue = ValueOf((saved & 4) ? Cc::N : (saved & 2) ? Cc::Z : (saved & 1) ? Cc::P : Cc::Z);
      --reg[6];
      cursor.pc = Read(reg[6], cursor);
      --reg[6];
      CloseCalls(cursor.pc);
      if constexpr (kRecord) {
        m_change.reg = 6;
        m_change.regValue = reg[6];
        m_change.ccSet = true;
      }
      break;
    }
    case 0x9:  // NOT
      SetRegister<kRecord>(reg, cursor, dr, static_cast<uint16_t>(~source()));
      break;
    case 0xA:  // LDI
      SetRegister<kRecord>(reg, cursor, dr, Read(Read(page(), cursor), cursor));
      break;
    case 0xB:  // STI
      Write<kRecord>(Read(page(), cursor), reg[dr], cursor);
      break;
    case 0xC:  // JSRR, JMPR: the link is written first, so JSRR R7 jumps from the new R7
      if (word & 0x800) {
        link();
        cursor.pc = static_cast<uint16_t>(reg[(word >> 6) & 7] + (word & 0x3F));
      } else {
        if (base() == pc) End(cursor, RunEnd::SelfLoop);
        // A JMPR can serve as a return, so it closes the call whose return address it reaches.
        CloseCalls(base());
        cursor.pc = base();
      }
      break;
    case 0xD:  // RET
      cursor.pc = reg[7];
      CloseCalls(cursor.pc);
      break;
    case 0xE:  // LEA
      SetRegister<kRecord>(reg, cursor, dr, page());
      break;
    case 0xF:  // TRAP
      link();
      cursor.pc = Read(word & 0xFF, cursor);
      break;
  }
  ++cursor.step;
}

RunEnd CMachine::Step() {
  StartClock();
  m_end = RunEnd::Running;
  Cursor cursor{m_pc, ValueOf(m_cc), m_steps, 0, RunEnd::Running};
  Execute<true>(m_reg, cursor);
  m_pc = cursor.pc;
  m_cc = CcOf(cursor.ccValue);
  m_steps = cursor.step;
  return cursor.end;
}

template <bool kCheckBreakpoints>
RunEnd CMachine::RunLoop(uint64_t limit) {
  std::array<uint16_t, 8> reg = m_reg;
  Cursor cursor{m_pc, ValueOf(m_cc), m_steps, 0, RunEnd::Running};
  // Remembered so that a breakpoint at the starting PC is passed over once; coming back to it
  // later stops the run, as the step count has moved on.
  const uint64_t first = m_steps;
  // Saturates: a limit past what the step count can hold means no limit.
  const uint64_t last = limit > UINT64_MAX - m_steps ? UINT64_MAX : m_steps + limit;
  while (cursor.step < last && cursor.end == RunEnd::Running) {
    if (m_stopRequested.exchange(false, std::memory_order_relaxed)) {
      cursor.end = RunEnd::Stopped;
      break;
    }
    // Running in blocks of at most kStopCheckInterval steps keeps the atomic flag out of the inner
    // loop. End sets pause to 0, which leaves the inner loop, and cursor.end then stops the outer
    // one.
    cursor.pause = cursor.step + std::min(last - cursor.step, kStopCheckInterval);
    while (cursor.step < cursor.pause) {
      if constexpr (kCheckBreakpoints) {
        if (cursor.step != first && m_breakpoints[cursor.pc]) {
          End(cursor, RunEnd::Breakpoint);
          break;
        }
      }
      Execute<false>(reg, cursor);
    }
  }
  m_reg = reg;
  m_pc = cursor.pc;
  m_cc = CcOf(cursor.ccValue);
  m_steps = cursor.step;
  // LookForKey only reads the request, so it is used up here; left set, it would stop the next run
  // too.
  if (cursor.end == RunEnd::Stopped) m_stopRequested.store(false, std::memory_order_relaxed);
  return cursor.end == RunEnd::Running ? RunEnd::StepLimit : cursor.end;
}

RunEnd CMachine::Run(uint64_t limit) {
  StartClock();
  m_end = RunEnd::Running;
  m_change = StepChange{};
  // Lets LookForKey honour a stop request during Run only; Step and Peek find it false and ignore
  // the request.
  m_inRun = true;
  const RunEnd end = m_breakpointCount > 0 ? RunLoop<true>(limit) : RunLoop<false>(limit);
  m_inRun = false;
  return end;
}

uint16_t CMachine::Peek(uint16_t address) {
  switch (address) {
    case kKeyboardStatus:
      // Exhausted input reads as 0 here without touching m_end, unlike the same read made by a
      // program.
      return LookForKey() == KeyLook::Waiting ? 0x8000 : 0;
    case kKeyboardData:
      return LookForKey() == KeyLook::Waiting ? m_key : m_lastKey;
    case kDisplayStatus:
    case kDisplayData:
      return ReadDevice(address);
    default:
      return m_memory[address];
  }
}
