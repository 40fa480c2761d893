/*
 * Loads the operating system's object into a freshly reset machine before each test. One test then
 * reads the memory image word by word, and the other runs a two-instruction program through HALT
 * and on past it. The scripted console collects what that program writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine.h"
#include "os_image.h"
#include "script_console.h"

namespace {

class OsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.Reset();
    std::string error;
    const auto os = OperatingSystemObject();
    ASSERT_TRUE(machine_.LoadObject(os.data(), os.size(), error, &origin_)) << error;
  }

  CScriptConsole console_;
  // Built from console_, so it must stay declared after it.
  CMachine machine_{console_};
  // Starts at a value other than the expected 0, so the origin check shows that LoadObject set it.
  uint16_t origin_ = 0xFFFF;
};

// Programs and courses rely on the published entry addresses and on the rest of memory being 0.
TEST_F(OsTest, VectorTableAndEmptyMemory) {
  EXPECT_EQ(origin_, 0x0000);
  const uint16_t entries[] = {0x0400, 0x0430, 0x0450, 0x04A0, 0x04E0, 0xFD70};
  for (int vector = 0; vector < 256; ++vector) {
    // Vector 0x25 takes entries[5], 0xFD70; 0x26 already expects 0xFD00.
    const uint16_t expected = vector >= 0x20 && vector <= 0x25 ? entries[vector - 0x20] : 0xFD00;
    EXPECT_EQ(machine_.Word(static_cast<uint16_t>(vector)), expected) << "vector " << vector;
  }
  for (uint32_t address = 0x0100; address < 0x0400; ++address)
    ASSERT_EQ(machine_.Word(address), 0) << address;
  for (uint32_t address = 0x0600; address < 0xFD00; ++address)
    ASSERT_EQ(machine_.Word(address), 0) << address;
  // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
  for (uint32_t address = 0xFE00; address <= 0xFFFF; ++address)
    ASSERT_EQ(machine_.Word(address), 0) << address;
}

// HALT stops the clock with R1-R7 as the caller left them; started again, it returns with R0 too.
TEST_F(OsTest, HaltReturnsWhenTheClockStartsAgain) {
  machine_.SetWord(0x3000, 0xF025);  // HALT
  machine_.SetWord(0x3001, 0x4001);  // JMP to itself
  const uint16_t values[] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777};
  for (int r = 0; r < 7; ++r) machine_.SetReg(r, values[r]);
  machine_.Start(0x3000);
  ASSERT_EQ(machine_.Run(10'000), RunEnd::Halted);
  EXPECT_EQ(console_.Output(), "\n----- Halting the processor ----- \n");
  for (int r = 1; r < 7; ++r) EXPECT_EQ(machine_.Reg(r), values[r]) << "R" << r;
  // The trap at 0x3000 left its return address here, in place of 0x7777.
  EXPECT_EQ(machine_.Reg(7), 0x3001);
  EXPECT_EQ(machine_.Word(0xFFFF) & 0x8000, 0);

  // Runs on without another Start, so execution continues from where HALT stopped it.
  ASSERT_EQ(machine_.Run(10'000), RunEnd::SelfLoop);
  EXPECT_EQ(machine_.Pc(), 0x3001);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(machine_.Reg(r), values[r]) << "R" << r;
}

}  // namespace
