#include "run_controller.h"

#include "os_image.h"

namespace {

// No step limit: a run ends only with the program or on a stop request.
constexpr uint64_t kUnlimited = UINT64_MAX;

// JSR, JSRR and TRAP: the instructions Step Over runs through as one step.
bool IsCall(uint16_t word) {
  const int opcode = word >> 12;
  return opcode == 0xF || ((opcode == 0x4 || opcode == 0xC) && (word & 0x800));
}

}  // namespace

CRunController::CRunController() {
  m_refreshTimer.setInterval(kRefreshMs);
  connect(&m_refreshTimer, &QTimer::timeout, this, &CRunController::RequestRefresh);
}

CRunController::~CRunController() {
  if (!m_worker.joinable()) return;
  m_bStopWanted = true;
  m_machine.RequestStop();
  m_console.Wake();
  m_worker.join();
}

bool CRunController::Load(const std::vector<uint8_t>& program, std::string& error) {
  if (m_bRunning) return false;
  m_machine.Reset();
  m_console.DropKeys();
  m_console.TakeOutput();
  const std::span<const uint8_t> os = OperatingSystemObject();
  uint16_t origin = 0;
  m_bLoaded =
      m_machine.LoadObject(os.data(), os.size(), error) && m_machine.LoadObject(program, error, &origin);
  if (m_bLoaded) m_machine.Start(origin);
  m_lastEnd = RunEnd::Running;
  return m_bLoaded;
}

bool CRunController::IsPaused() const {
  return m_bLoaded && !m_bRunning && m_lastEnd != RunEnd::Halted && m_lastEnd != RunEnd::SelfLoop;
}

bool CRunController::InSubroutine() const { return IsPaused() && !m_machine.OpenCalls().empty(); }

void CRunController::Continue() {
  if (IsPaused()) Launch(-1, 0);
}

void CRunController::Start() {
  if (!IsPaused()) return;
  // Continue passes a breakpoint at PC, where the last run stopped; nothing has run here yet.
  if (m_machine.Steps() == 0 && m_machine.HasBreakpoint(m_machine.Pc())) {
    m_lastEnd = RunEnd::Breakpoint;
    emit ended(RunEnd::Breakpoint);
    return;
  }
  Continue();
}

void CRunController::StepInto() {
  if (!IsPaused()) return;
  RunEnd end = m_machine.Step();
  // A keyboard poll that found no key has run like any other instruction.
  if (end == RunEnd::InputExhausted) end = RunEnd::Running;
  m_lastEnd = end;
  emit ended(end);
}

void CRunController::StepOver() {
  if (!IsPaused()) return;
  if (!IsCall(m_machine.Word(m_machine.Pc()))) return StepInto();
  Launch(static_cast<uint16_t>(m_machine.Pc() + 1), m_machine.OpenCalls().size());
}

void CRunController::StepOut() {
  if (!InSubroutine()) return;
  const std::vector<uint16_t>& calls = m_machine.OpenCalls();
  Launch(calls.back(), calls.size() - 1);
}

void CRunController::Stop() {
  if (!m_bRunning) return;
  m_stopAskedAt = std::chrono::steady_clock::now();
  m_bStopWanted = true;
  m_machine.RequestStop();
  m_console.Wake();
}

void CRunController::StopNow() {
  if (!m_bRunning) return;
  Stop();
  Finish();
}

void CRunController::ClearBreakpoints() {
  {
    std::lock_guard lock(m_mutex);
    m_breakpoints.clear();
    m_bBreakpointsChanged = true;
  }
  TakeBreakpointChanges();
}

void CRunController::SetBreakpoint(uint16_t address, bool on) {
  {
    std::lock_guard lock(m_mutex);
    if (on) {
      m_breakpoints.insert(address);
    } else {
      m_breakpoints.erase(address);
    }
    m_bBreakpointsChanged = true;
  }
  TakeBreakpointChanges();
}

void CRunController::TakeBreakpointChanges() {
  if (m_bRunning) {
    // The worker takes the change at its next pause, which this asks for.
    RequestRefresh();
  } else {
    ApplyBreakpointChanges();
  }
}

bool CRunController::HasBreakpoint(uint16_t address) const {
  std::lock_guard lock(m_mutex);
  return m_breakpoints.count(address) != 0;
}

MachineSnapshot CRunController::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return m_snapshot;
}

uint64_t CRunController::PublishedSteps() const {
  std::lock_guard lock(m_mutex);
  return m_snapshot.steps;
}

void CRunController::Launch(int target, size_t depth) {
  m_bStopWanted = false;
  m_machine.ClearStopRequest();
  m_tempBreakpoint = -1;
  if (target >= 0 && !HasBreakpoint(static_cast<uint16_t>(target))) {
    m_tempBreakpoint = target;
    m_machine.SetBreakpoint(static_cast<uint16_t>(target), true);
  }
  m_bRunning = true;
  Publish();
  m_refreshTimer.start();
  m_worker = std::thread([this, target, depth] { Work(target, depth); });
}

void CRunController::Work(int target, size_t depth) {
  const RunEnd end = RunUntilEnd(target, depth);
  Publish();
  m_workerEnd = end;
  m_endedAt = std::chrono::steady_clock::now();
  QMetaObject::invokeMethod(this, &CRunController::Finish, Qt::QueuedConnection);
}

RunEnd CRunController::RunUntilEnd(int target, size_t depth) {
  // A breakpoint at PC counts unless no instruction has run since the run started there or went
  // on from it; the machine's Run skips a breakpoint at its first instruction the same way.
  uint64_t passFrom = m_machine.Steps();
  for (;;) {
    const uint16_t pc = m_machine.Pc();
    const RunEnd end = m_machine.Steps() != passFrom && m_machine.HasBreakpoint(pc)
                           ? RunEnd::Breakpoint
                           : m_machine.Run(kUnlimited);
    switch (end) {
      case RunEnd::Breakpoint:
        if (m_machine.Pc() != target || HasBreakpoint(m_machine.Pc())) return RunEnd::Breakpoint;
        // The target of Step Over or Step Out, reached again from a deeper call: go on through it.
        if (m_machine.OpenCalls().size() <= depth) return RunEnd::Running;
        passFrom = m_machine.Steps();
        break;
      case RunEnd::Stopped:
        if (m_bStopWanted) return RunEnd::Stopped;
        // Asked for by the window: a copy of the state, or breakpoints that changed.
        ApplyBreakpointChanges();
        Publish();
        break;
      case RunEnd::InputExhausted:
        // No key typed yet: wait for one without spinning; the program polls again after.
        m_bWaiting = true;
        Publish();
        while (!m_console.WaitForKey() && !m_bStopWanted) {
          ApplyBreakpointChanges();
          Publish();
        }
        m_bWaiting = false;
        if (m_bStopWanted) return RunEnd::Stopped;
        break;
      case RunEnd::StepLimit:
        if (m_bStopWanted) return RunEnd::Stopped;
        Publish();
        break;
      default:
        return end;
    }
  }
}

void CRunController::Publish() {
  std::lock_guard lock(m_mutex);
  for (int i = 0; i < 8; ++i) m_snapshot.reg[i] = m_machine.Reg(i);
  m_snapshot.pc = m_machine.Pc();
  m_snapshot.cc = m_machine.Condition();
  m_snapshot.steps = m_machine.Steps();
  m_snapshot.memory.resize(65536);
  for (int address = 0; address < 65536; ++address) {
    m_snapshot.memory[address] = m_machine.Word(static_cast<uint16_t>(address));
  }
  if (m_bRunning) QMetaObject::invokeMethod(this, &CRunController::refreshed, Qt::QueuedConnection);
}

void CRunController::ApplyBreakpointChanges() {
  std::lock_guard lock(m_mutex);
  if (!m_bBreakpointsChanged) return;
  m_bBreakpointsChanged = false;
  m_machine.ClearBreakpoints();
  for (uint16_t address : m_breakpoints) m_machine.SetBreakpoint(address, true);
  if (m_tempBreakpoint >= 0) m_machine.SetBreakpoint(static_cast<uint16_t>(m_tempBreakpoint), true);
}

void CRunController::RequestRefresh() {
  m_machine.RequestStop();
  m_console.Wake();
}

void CRunController::Finish() {
  // StopNow may have finished the run before the worker's own call arrives.
  if (!m_bRunning) return;
  if (m_worker.joinable()) m_worker.join();
  m_lastEnd = m_workerEnd;
  m_refreshTimer.stop();
  if (m_tempBreakpoint >= 0 && !HasBreakpoint(static_cast<uint16_t>(m_tempBreakpoint))) {
    m_machine.SetBreakpoint(static_cast<uint16_t>(m_tempBreakpoint), false);
  }
  m_tempBreakpoint = -1;
  m_bRunning = false;
  emit ended(m_lastEnd);
}
