#include "machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "script_console.h"

namespace {

using Words = std::vector<std::pair<uint16_t, uint16_t>>;
using Regs = std::vector<std::pair<int, uint16_t>>;

/// One instruction from a prepared state, and what it must leave behind.
struct OpCase {
  const char* name;
  uint16_t pc;
  Words memory;  // the instruction at pc among them
  Regs regs;
  Cc cc;
  uint16_t wantPc;
  Regs wantRegs;
  Cc wantCc;
  std::optional<std::pair<uint16_t, uint16_t>> wantStore = std::nullopt;
};

class MachineTest : public ::testing::Test {
 protected:
  void Prepare(const Words& memory, const Regs& regs = {}, Cc cc = Cc::Z) {
    machine_.Reset();
    for (auto [address, value] : memory) machine_.SetWord(address, value);
    for (auto [index, value] : regs) machine_.SetReg(index, value);
    machine_.SetCondition(cc);
  }

  CScriptConsole console_;
  CMachine machine_{console_};
};

void RunCases(CMachine& machine, const std::vector<OpCase>& cases) {
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Reset();
    for (auto [address, value] : c.memory) machine.SetWord(address, value);
    for (auto [index, value] : c.regs) machine.SetReg(index, value);
    machine.SetCondition(c.cc);
    machine.Start(c.pc);
    EXPECT_EQ(machine.Step(), RunEnd::Running);
    EXPECT_EQ(machine.Pc(), c.wantPc);
    for (auto [index, value] : c.wantRegs) EXPECT_EQ(machine.Reg(index), value) << "R" << index;
    EXPECT_EQ(machine.Condition(), c.wantCc);
    if (c.wantStore) {
      EXPECT_EQ(machine.Word(c.wantStore->first), c.wantStore->second);
    }
  }
}

// Operate instructions: operand forms, 16-bit wrap, CC from the value written, unused bits ignored.
TEST_F(MachineTest, OperateInstructions) {
  RunCases(machine_, {
      {"ADD registers", 0x3000, {{0x3000, 0x1283}}, {{2, 5}, {3, 7}}, Cc::Z, 0x3001, {{1, 12}}, Cc::P},
      {"ADD imm5 -1", 0x3000, {{0x3000, 0x12BF}}, {{2, 0}}, Cc::P, 0x3001, {{1, 0xFFFF}}, Cc::N},
      {"ADD imm5 +15", 0x3000, {{0x3000, 0x12AF}}, {{2, 1}}, Cc::Z, 0x3001, {{1, 16}}, Cc::P},
      {"ADD imm5 -16", 0x3000, {{0x3000, 0x12B0}}, {{2, 16}}, Cc::P, 0x3001, {{1, 0}}, Cc::Z},
      {"ADD wraps into N", 0x3000, {{0x3000, 0x12A1}}, {{2, 0x7FFF}}, Cc::P, 0x3001, {{1, 0x8000}}, Cc::N},
      {"ADD wraps to zero", 0x3000, {{0x3000, 0x12A1}}, {{2, 0xFFFF}}, Cc::N, 0x3001, {{1, 0}}, Cc::Z},
      {"ADD register form ignores bits 4:3", 0x3000, {{0x3000, 0x129B}}, {{2, 1}, {3, 2}}, Cc::Z, 0x3001,
       {{1, 3}}, Cc::P},
      {"AND clears", 0x3000, {{0x3000, 0x5020}}, {{0, 0x1234}}, Cc::P, 0x3001, {{0, 0}}, Cc::Z},
      {"AND registers", 0x3000, {{0x3000, 0x5283}}, {{2, 0xF0F0}, {3, 0x8FF0}}, Cc::Z, 0x3001,
       {{1, 0x80F0}}, Cc::N},
      {"AND imm5 sign-extends", 0x3000, {{0x3000, 0x52BE}}, {{2, 0xFFFF}}, Cc::Z, 0x3001, {{1, 0xFFFE}},
       Cc::N},
      {"NOT", 0x3000, {{0x3000, 0x92BF}}, {{2, 0}}, Cc::Z, 0x3001, {{1, 0xFFFF}}, Cc::N},
      {"NOT ignores bits 5:0", 0x3000, {{0x3000, 0x9280}}, {{2, 0xFFFF}}, Cc::N, 0x3001, {{1, 0}}, Cc::Z},
  });
}

// Page addresses take the page of PC+, so the last word of a page reaches into the next.
TEST_F(MachineTest, DataMovement) {
  RunCases(machine_, {
      {"LD", 0x3000, {{0x3000, 0x2410}, {0x3010, 0x8000}}, {}, Cc::Z, 0x3001, {{2, 0x8000}}, Cc::N},
      {"LD from last word of page", 0x31FF, {{0x31FF, 0x25FF}, {0x33FF, 7}, {0x31FF + 0, 0x25FF}}, {},
       Cc::Z, 0x3200, {{2, 7}}, Cc::P},
      {"LDR base wraps past xFFFF", 0x3000, {{0x3000, 0x6281}, {0x0000, 0}}, {{1, 9}, {2, 0xFFFF}}, Cc::P,
       0x3001, {{1, 0}}, Cc::Z},
      {"ST keeps CC", 0x3000, {{0x3000, 0x3610}}, {{3, 0xBEEF}}, Cc::P, 0x3001, {}, Cc::P,
       std::pair<uint16_t, uint16_t>{0x3010, 0xBEEF}},
      {"LDR index6 63", 0x3000, {{0x3000, 0x62BF}, {0x403F, 5}}, {{2, 0x4000}}, Cc::Z, 0x3001, {{1, 5}},
       Cc::P},
      {"LDR wraps", 0x3000, {{0x3000, 0x62BF}, {0x002F, 0x8001}}, {{2, 0xFFF0}}, Cc::Z, 0x3001,
       {{1, 0x8001}}, Cc::N},
      {"STR", 0x3000, {{0x3000, 0x7281}}, {{1, 42}, {2, 0x5000}}, Cc::N, 0x3001, {}, Cc::N,
       std::pair<uint16_t, uint16_t>{0x5001, 42}},
      {"LDI", 0x3000, {{0x3000, 0xA210}, {0x3010, 0x4000}, {0x4000, 0x8001}}, {}, Cc::Z, 0x3001,
       {{1, 0x8001}}, Cc::N},
      {"STI", 0x3000, {{0x3000, 0xB210}, {0x3010, 0x4000}}, {{1, 3}}, Cc::Z, 0x3001, {}, Cc::Z,
       std::pair<uint16_t, uint16_t>{0x4000, 3}},
      {"LEA is the address", 0x3000, {{0x3000, 0xEA05}}, {}, Cc::Z, 0x3001, {{5, 0x3005}}, Cc::P},
      {"LEA from last word of page", 0x31FF, {{0x31FF, 0xEBFF}}, {}, Cc::Z, 0x3200, {{5, 0x33FF}}, Cc::P},
      {"LEA in an upper page", 0x8000, {{0x8000, 0xEA00}}, {}, Cc::Z, 0x8001, {{5, 0x8000}}, Cc::N},
      {"LEA zero", 0x0000, {{0x0000, 0xEA00}}, {{5, 9}}, Cc::P, 0x0001, {{5, 0}}, Cc::Z},
  });
}

// Branches, jumps, subroutines, RTI's stack and TRAP; none of them sets CC but RTI.
TEST_F(MachineTest, ControlInstructions) {
  RunCases(machine_, {
      {"BRnzp", 0x3000, {{0x3000, 0x0E05}}, {}, Cc::Z, 0x3005, {}, Cc::Z},
      {"BRz not taken on P", 0x3000, {{0x3000, 0x0405}}, {}, Cc::P, 0x3001, {}, Cc::P},
      {"BRn taken on N", 0x3000, {{0x3000, 0x0805}}, {}, Cc::N, 0x3005, {}, Cc::N},
      {"BRp taken on P", 0x3000, {{0x3000, 0x0205}}, {}, Cc::P, 0x3005, {}, Cc::P},
      {"BRnp not taken on Z", 0x3000, {{0x3000, 0x0A05}}, {}, Cc::Z, 0x3001, {}, Cc::Z},
      {"nzp 000 never branches", 0x3000, {{0x3000, 0x0005}}, {}, Cc::Z, 0x3001, {}, Cc::Z},
      {"BR from last word of page", 0x31FF, {{0x31FF, 0x0E05}}, {}, Cc::Z, 0x3205, {}, Cc::Z},
      {"JSR links", 0x3000, {{0x3000, 0x4820}}, {}, Cc::P, 0x3020, {{7, 0x3001}}, Cc::P},
      {"JMP does not link", 0x3000, {{0x3000, 0x4020}}, {{7, 9}}, Cc::P, 0x3020, {{7, 9}}, Cc::P},
      {"JSRR", 0x3000, {{0x3000, 0xC885}}, {{2, 0x4000}}, Cc::Z, 0x4005, {{7, 0x3001}}, Cc::Z},
      {"JSRR R7 uses the new R7", 0x3000, {{0x3000, 0xC9C1}}, {{7, 0x5000}}, Cc::Z, 0x3002, {{7, 0x3001}},
       Cc::Z},
      {"JMPR index6 63", 0x3000, {{0x3000, 0xC0BF}}, {{2, 0x4000}, {7, 1}}, Cc::Z, 0x403F, {{7, 1}}, Cc::Z},
      {"RET", 0x3000, {{0x3000, 0xD000}}, {{7, 0x1234}}, Cc::N, 0x1234, {}, Cc::N},
      {"TRAP", 0x3000, {{0x3000, 0xF025}, {0x0025, 0xFD70}}, {}, Cc::P, 0xFD70, {{7, 0x3001}}, Cc::P},
      {"xFFFF holds x8000, so a fetch there is RTI", 0xFFFF, {{0x2FFF, 1}, {0x2FFE, 0x3000}}, {{6, 0x2FFF}},
       Cc::Z, 0x3000, {{6, 0x2FFD}}, Cc::P},
      {"RTI restores N", 0x3000, {{0x3000, 0x8000}, {0x2FFF, 4}, {0x2FFE, 0x3456}}, {{6, 0x2FFF}}, Cc::Z,
       0x3456, {{6, 0x2FFD}}, Cc::N},
      {"RTI highest bit wins", 0x3000, {{0x3000, 0x8000}, {0x2FFF, 3}, {0x2FFE, 0x10}}, {{6, 0x2FFF}},
       Cc::N, 0x0010, {{6, 0x2FFD}}, Cc::Z},
      {"RTI N over Z", 0x3000, {{0x3000, 0x8000}, {0x2FFF, 6}, {0x2FFE, 0x10}}, {{6, 0x2FFF}}, Cc::P, 0x0010,
       {{6, 0x2FFD}}, Cc::N},
      {"RTI P", 0x3000, {{0x3000, 0x8000}, {0x2FFF, 1}, {0x2FFE, 0x10}}, {{6, 0x2FFF}}, Cc::N, 0x0010,
       {{6, 0x2FFD}}, Cc::P},
      {"RTI none set is Z", 0x3000, {{0x3000, 0x8FFF}, {0x2FFF, 0xFFF8}, {0x2FFE, 0x10}}, {{6, 0x2FFF}},
       Cc::N, 0x0010, {{6, 0x2FFD}}, Cc::Z},
      {"RTI stack wraps", 0x3000, {{0x3000, 0x8000}, {0x0000, 2}}, {{6, 0}}, Cc::N, 0x8000, {{6, 0xFFFE}},
       Cc::Z},
  });
}

TEST_F(MachineTest, LoadObjectRejectsEmptyAndOddFiles) {
  std::string error;
  const std::vector<uint8_t> empty, odd{0x30, 0x00, 0x12};
  EXPECT_FALSE(machine_.LoadObject(empty, error));
  EXPECT_NE(error.find("empty"), std::string::npos);
  EXPECT_FALSE(machine_.LoadObject(odd, error));
  EXPECT_NE(error.find("odd"), std::string::npos);
  EXPECT_EQ(machine_.Word(0x3000), 0);
}

TEST_F(MachineTest, LoadObjectWrapsAtTheTopOfMemory) {
  std::string error;
  uint16_t origin = 0;
  ASSERT_TRUE(machine_.LoadObject({0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78}, error, &origin));
  EXPECT_EQ(origin, 0xFFFF);
  EXPECT_EQ(machine_.Word(0xFFFF), 0x1234);
  EXPECT_EQ(machine_.Word(0x0000), 0x5678);
}

// The ends of a run: each reports itself and counts the instruction that caused it.
TEST_F(MachineTest, RunEnds) {
  struct Case {
    const char* name;
    Words memory;
    Regs regs;
    RunEnd end;
    uint64_t steps;
    uint16_t pc;
  };
  const std::vector<Case> cases = {
      {"BR to itself", {{0x3000, 0x1021}, {0x3001, 0x0E01}}, {}, RunEnd::SelfLoop, 2, 0x3001},
      {"JMP to itself", {{0x3000, 0x4000}}, {}, RunEnd::SelfLoop, 1, 0x3000},
      {"JMPR to itself", {{0x3000, 0xC040}}, {{1, 0x3000}}, RunEnd::SelfLoop, 1, 0x3000},
      {"JSR to itself goes on", {{0x3000, 0x4800}}, {}, RunEnd::StepLimit, 100, 0x3000},
      {"untaken BR to itself goes on", {{0x3000, 0x0800}, {0x3001, 0x4001}}, {}, RunEnd::SelfLoop, 2,
       0x3001},
      {"store clearing bit 15 of xFFFF", {{0x3000, 0xB001}, {0x3001, 0xFFFF}}, {{0, 0x7FFF}},
       RunEnd::Halted, 1, 0x3001},
      {"store keeping bit 15 goes on", {{0x3000, 0xB010}, {0x3010, 0xFFFF}, {0x3001, 0x4001}},
       {{0, 0x8000}}, RunEnd::SelfLoop, 2, 0x3001},
      {"endless loop", {{0x3000, 0x1021}, {0x3001, 0x4000}}, {}, RunEnd::StepLimit, 100, 0x3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.memory, c.regs);
    machine_.Start(0x3000);
    EXPECT_EQ(machine_.Run(100), c.end);
    EXPECT_EQ(machine_.Steps(), c.steps);
    EXPECT_EQ(machine_.Pc(), c.pc);
  }
}

// The last instruction the limit allows reports its own end, not the limit.
TEST_F(MachineTest, EndOnTheLastAllowedStepWins) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x0E01}});
  machine_.Start(0x3000);
  EXPECT_EQ(machine_.Run(2), RunEnd::SelfLoop);
}

// The largest limit after earlier steps still runs: the end step saturates instead of wrapping.
TEST_F(MachineTest, LimitPastTheStepCounterRunsOn) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x1021}, {0x3002, 0x1021}, {0x3003, 0x4003}});
  machine_.Start(0x3000);
  EXPECT_EQ(machine_.Run(1), RunEnd::StepLimit);
  EXPECT_EQ(machine_.Run(UINT64_MAX), RunEnd::SelfLoop);
  EXPECT_EQ(machine_.Steps(), 4u);
  EXPECT_EQ(machine_.Reg(0), 3);
}

TEST_F(MachineTest, BreakpointStopsBeforeTheInstructionAndRunGoesOnFromIt) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x1021}, {0x3002, 0x4002}});
  machine_.SetBreakpoint(0x3001, true);
  machine_.Start(0x3000);
  EXPECT_EQ(machine_.Run(100), RunEnd::Breakpoint);
  EXPECT_EQ(machine_.Pc(), 0x3001);
  EXPECT_EQ(machine_.Reg(0), 1);
  EXPECT_EQ(machine_.Run(100), RunEnd::SelfLoop);
  EXPECT_EQ(machine_.Reg(0), 2);
}

TEST_F(MachineTest, StopRequestEndsTheNextRunBeforeItsFirstInstruction) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x4000}});
  machine_.Start(0x3000);
  machine_.RequestStop();
  EXPECT_EQ(machine_.Run(100), RunEnd::Stopped);
  EXPECT_EQ(machine_.Steps(), 0u);
  EXPECT_EQ(machine_.Run(100), RunEnd::StepLimit);
}

TEST_F(MachineTest, LastChangeNamesRegisterMemoryAndCc) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x3005}});
  machine_.Start(0x3000);
  machine_.Step();
  EXPECT_EQ(machine_.LastChange().reg, 0);
  EXPECT_EQ(machine_.LastChange().regValue, 1);
  EXPECT_TRUE(machine_.LastChange().ccSet);
  EXPECT_FALSE(machine_.LastChange().memoryWritten);
  machine_.Step();
  EXPECT_EQ(machine_.LastChange().address, 0x3001);
  EXPECT_EQ(machine_.LastChange().reg, -1);
  EXPECT_FALSE(machine_.LastChange().ccSet);
  EXPECT_TRUE(machine_.LastChange().memoryWritten);
  EXPECT_EQ(machine_.LastChange().memoryAddress, 0x3005);
  EXPECT_EQ(machine_.LastChange().memoryValue, 1);
}

// Guards Step Out's record of calls: a call not recorded, a return that leaves its call open, and a
// return past inner calls that keeps them.
TEST_F(MachineTest, OpenCallsFollowCallsAndReturns) {
  using Calls = std::vector<uint16_t>;
  Prepare({{0x0030, 0x3020},
           {0x3000, 0x4810},    // JSR x3010
           {0x3010, 0xF030},    // TRAP x30, to x3020
           {0x3011, 0xC840},    // JSRR R1, to x3030
           {0x3012, 0xC080},    // JMPR R2, to x3001: back past both calls
           {0x3020, 0xD000},    // RET
           {0x3030, 0x1DA0}},   // ADD R6, R6, #0
          {{1, 0x3030}, {2, 0x3001}});
  machine_.Start(0x3000);
  const std::vector<std::pair<const char*, Calls>> steps = {
      {"JSR", {0x3001}},
      {"TRAP", {0x3001, 0x3011}},
      {"RET", {0x3001}},
      {"JSRR", {0x3001, 0x3012}},
  };
  for (const auto& [name, want] : steps) {
    machine_.Step();
    EXPECT_EQ(machine_.OpenCalls(), want) << name;
  }
  machine_.SetPc(0x3012);
  machine_.Step();
  EXPECT_EQ(machine_.OpenCalls(), Calls{}) << "JMPR to the outer return address";
  machine_.Reset();
  EXPECT_TRUE(machine_.OpenCalls().empty());
}

// Keyboard and display through the device registers, as loads and stores see them.
TEST(DeviceTest, DisplayTakesTheLowByteAndKeepsTheWord) {
  CScriptConsole console;
  CMachine machine(console);
  machine.Reset();
  // STI R0, then LDI R1 of the display data; then LDI R2 of the display status.
  for (auto [address, value] : Words{{0x3000, 0xB010}, {0x3001, 0xA210}, {0x3002, 0xA411}, {0x3010, 0xF3FF},
                                     {0x3011, 0xF3FC}}) {
    machine.SetWord(address, value);
  }
  machine.SetReg(0, 0x1241);
  machine.Start(0x3000);
  EXPECT_EQ(machine.Peek(0xF3FF), 0);
  machine.Run(3);
  EXPECT_EQ(console.Output(), "A");
  EXPECT_EQ(machine.Reg(1), 0x1241);
  EXPECT_EQ(machine.Reg(2), 0x8000);
}

TEST(DeviceTest, StoresToStatusAndKeyboardRegistersAreIgnored) {
  CScriptConsole console("k");
  CMachine machine(console);
  machine.Reset();
  for (uint16_t address : {0xF3FC, 0xF400, 0xF401}) machine.SetWord(address, 0x1111);
  // STI R0 through pointers to xF3FC, xF400, xF401.
  for (auto [address, value] : Words{{0x3000, 0xB010}, {0x3001, 0xB011}, {0x3002, 0xB012}, {0x3010, 0xF3FC},
                                     {0x3011, 0xF400}, {0x3012, 0xF401}}) {
    machine.SetWord(address, value);
  }
  machine.Start(0x3000);
  for (int i = 0; i < 3; ++i) {
    machine.Step();
    EXPECT_FALSE(machine.LastChange().memoryWritten);  // nothing for the debugger to mark
  }
  for (uint16_t address : {0xF3FC, 0xF400, 0xF401}) EXPECT_EQ(machine.Word(address), 0x1111) << address;
  EXPECT_EQ(machine.Peek(0xF3FC), 0x8000);
  EXPECT_EQ(machine.Peek(0xF400), 0x8000);
  EXPECT_EQ(machine.Peek(0xF401), 'k');
  EXPECT_EQ(console.KeysLeft(), 0u);
}

// A key taken by an instruction leaves the next one invisible until the next instruction.
TEST(DeviceTest, NextKeyWaitsFromTheNextInstruction) {
  CScriptConsole console("ab");
  CMachine machine(console);
  machine.Reset();
  // RTI with R6 = xF401: CC from the key ('a', bit 0: P), then PC from the keyboard status.
  machine.SetWord(0x3000, 0x8000);
  machine.SetReg(6, 0xF401);
  machine.Start(0x3000);
  EXPECT_EQ(machine.Step(), RunEnd::Running);
  EXPECT_EQ(machine.Condition(), Cc::P);
  EXPECT_EQ(machine.Pc(), 0x0000);
  EXPECT_EQ(machine.Peek(0xF400), 0x8000);
  EXPECT_EQ(machine.Peek(0xF401), 'b');
}

TEST(DeviceTest, DataWithNoKeyIsTheLastKeyTaken) {
  CScriptConsole console("z");
  CMachine machine(console);
  machine.Reset();
  // LDI R0 and LDI R1 of the keyboard data, one after the other.
  for (auto [address, value] : Words{{0x3000, 0xA010}, {0x3001, 0xA210}, {0x3010, 0xF401}}) {
    machine.SetWord(address, value);
  }
  EXPECT_EQ(machine.Peek(0xF401), 'z');  // waiting, not taken
  machine.Start(0x3000);
  EXPECT_EQ(machine.Run(2), RunEnd::StepLimit);
  EXPECT_EQ(machine.Reg(0), 'z');
  EXPECT_EQ(machine.Reg(1), 'z');
}

// Only a status read that finds the script empty ends the run; the instruction completes first.
TEST(DeviceTest, InputExhaustedAtTheFirstStatusReadAfterTheScript) {
  struct Case {
    const char* name;
    std::string script;
    Words memory;
    RunEnd end;
    uint64_t steps;
  };
  // x3000 LDI R0 status; BRzp back; LDI R0 data; BRnzp x3000 (reads status again).
  const Words poll = {{0x3000, 0xA010}, {0x3001, 0x0600}, {0x3002, 0xA011}, {0x3003, 0x0E00},
                      {0x3010, 0xF400}, {0x3011, 0xF401}};
  const std::vector<Case> cases = {
      {"empty from the start", "", poll, RunEnd::InputExhausted, 1},
      {"after two keys", "ab", poll, RunEnd::InputExhausted, 9},
      {"data reads alone never end it", "", {{0x3000, 0xA011}, {0x3001, 0x0E00}, {0x3011, 0xF401}},
       RunEnd::StepLimit, 50},
      {"a fetch of the status counts", "", {{0x3000, 0x2210}, {0x3001, 0xC040}, {0x3010, 0xF400}},
       RunEnd::InputExhausted, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScriptConsole console(c.script);
    CMachine machine(console);
    machine.Reset();
    for (auto [address, value] : c.memory) machine.SetWord(address, value);
    machine.Start(0x3000);
    EXPECT_EQ(machine.Run(50), c.end);
    EXPECT_EQ(machine.Steps(), c.steps);
  }
}

TEST(DeviceTest, StartRunsTheClockWhateverAFileLoadedThere) {
  CScriptConsole console;
  CMachine machine(console);
  machine.Reset();
  std::string error;
  ASSERT_TRUE(machine.LoadObject({0xFF, 0xFF, 0x00, 0x00}, error));
  EXPECT_EQ(machine.Word(0xFFFF), 0);
  machine.Start(0x3000);
  EXPECT_EQ(machine.Word(0xFFFF), 0x8000);
}

// A stop requested from another thread ends an endless run, whether it comes before or during it.
TEST_F(MachineTest, StopFromAnotherThread) {
  Prepare({{0x3000, 0x1021}, {0x3001, 0x0FFE}});
  machine_.Start(0x3000);
  std::thread stopper([this] { machine_.RequestStop(); });
  EXPECT_EQ(machine_.Run(~uint64_t{0}), RunEnd::Stopped);
  stopper.join();
}

// An interactive keyboard with nothing typed yet reads as no key, and the program keeps polling.
TEST(DeviceTest, NoKeyYetKeepsTheRunGoing) {
  class SlowTypist : public CConsole {
   public:
    KeyState NextKey(uint8_t& key) override {
      if (++asked < 5) return KeyState::NotYet;
      key = 'k';
      return KeyState::Ready;
    }
    void Write(uint8_t) override {}
    int asked = 0;
  } console;
  CMachine machine(console);
  machine.Reset();
  // x3000 LDI R0 status; BRzp x3000; LDI R0 data; then a loop on itself.
  for (auto [address, value] : Words{{0x3000, 0xA010}, {0x3001, 0x0600}, {0x3002, 0xA011}, {0x3003, 0x0E03},
                                     {0x3010, 0xF400}, {0x3011, 0xF401}}) {
    machine.SetWord(address, value);
  }
  machine.Start(0x3000);
  EXPECT_EQ(machine.Run(100), RunEnd::SelfLoop);
  EXPECT_EQ(machine.Reg(0), 'k');
  EXPECT_EQ(machine.Steps(), 2u * 5 + 2);
}

// A stop request is seen at the next look for a key that finds none, not only between blocks of
// instructions: a console that waits a little on each look must not make Stop slow.
TEST(DeviceTest, StopRequestSeenWhileThePollFindsNoKey) {
  class StoppingTypist : public CConsole {
   public:
    KeyState NextKey(uint8_t&) override {
      machine->RequestStop();
      return KeyState::NotYet;
    }
    void Write(uint8_t) override {}
    CMachine* machine = nullptr;
  } console;
  CMachine machine(console);
  console.machine = &machine;
  machine.Reset();
  // x3000 LDI R0 status; BRzp x3000: a GETC loop.
  for (auto [address, value] : Words{{0x3000, 0xA010}, {0x3001, 0x0600}, {0x3010, 0xF400}}) {
    machine.SetWord(address, value);
  }
  machine.Start(0x3000);
  EXPECT_EQ(machine.Run(1'000'000), RunEnd::Stopped);
  EXPECT_EQ(machine.Steps(), 1u);
  EXPECT_EQ(machine.Step(), RunEnd::Running);  // Step ignores the request, and it was used up anyway
  EXPECT_EQ(machine.Run(3), RunEnd::Stopped);  // the typist asks again
}

}  // namespace
