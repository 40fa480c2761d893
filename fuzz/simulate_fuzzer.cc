// The machine on arbitrary registers, memory and keys: a bounded Run, checked step for step against
// Step, and the disassembler on every word the input loads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "disassembler.h"
#include "fuzz_support.h"
#include "machine.h"
#include "os_image.h"
#include "script_console.h"

namespace {
// Header: R0-R7 and PC (big-endian), then a flags byte (CC, OS or not), then the key count and keys;
// the rest is an object file.
constexpr size_t kHeaderSize = 8 * 2 + 2 + 1 + 1;
constexpr uint64_t kStepLimit = 4000;

uint16_t WordAt(const uint8_t* data) { return static_cast<uint16_t>(data[0] << 8 | data[1]); }

// Sets `machine` up from the input; false when the object part is no object file.
bool Prepare(CMachine& machine, const uint8_t* data, size_t size, size_t objectStart) {
  machine.Reset();
  std::string error;
  if (data[16 + 2] & 4) {
    const auto os = OperatingSystemObject();
    FuzzRequire(machine.LoadObject(os.data(), os.size(), error), "the OS does not load");
  }
  const size_t objectSize = size - objectStart;
  const bool loaded = machine.LoadObject(data + objectStart, objectSize, error);
  FuzzRequire(loaded == (objectSize > 0 && objectSize % 2 == 0), "LoadObject accepts the wrong files");
  machine.Start(WordAt(data + 16));
  for (int r = 0; r < 8; ++r) machine.SetReg(r, WordAt(data + 2 * r));
  machine.SetCondition(static_cast<Cc>(data[18] % 3));
  return loaded;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const size_t keyCount = data[19];
  if (size < kHeaderSize + keyCount) return 0;
  const std::string keys(reinterpret_cast<const char*>(data + kHeaderSize), keyCount);
  const size_t objectStart = kHeaderSize + keyCount;

  // Made once: a machine holds 128 KiB of memory, and each keeps its console for life.
  static CScriptConsole& runConsole = *new CScriptConsole;
  static CScriptConsole& stepConsole = *new CScriptConsole;
  static CMachine& running = *new CMachine(runConsole);
  static CMachine& stepping = *new CMachine(stepConsole);
  runConsole = CScriptConsole(keys);
  stepConsole = CScriptConsole(keys);
  if (!Prepare(running, data, size, objectStart)) return 0;
  Prepare(stepping, data, size, objectStart);

  std::string text;
  for (size_t i = objectStart + 2; i + 1 < size; i += 2) {
    text.clear();
    AppendDisassembly(text, WordAt(data + i));
    FuzzRequire(!text.empty(), "a word without disassembly");
  }

  const RunEnd end = running.Run(kStepLimit);
  FuzzRequire(end == RunEnd::Halted || end == RunEnd::SelfLoop || end == RunEnd::StepLimit ||
                  end == RunEnd::InputExhausted,
              "Run ended in a way no plain run can");
  FuzzRequire(running.Steps() <= kStepLimit, "Run went past its limit");
  FuzzRequire(end != RunEnd::StepLimit || running.Steps() == kStepLimit, "step limit before the limit");

  RunEnd stepEnd = RunEnd::Running;
  while (stepEnd == RunEnd::Running && stepping.Steps() < kStepLimit) stepEnd = stepping.Step();
  if (stepEnd == RunEnd::Running) stepEnd = RunEnd::StepLimit;
  FuzzRequire(stepEnd == end, "Run and Step end differently");
  FuzzRequire(stepping.Steps() == running.Steps() && stepping.Pc() == running.Pc() &&
                  stepping.Condition() == running.Condition(),
              "Run and Step leave PC, CC or the count apart");
  for (int r = 0; r < 8; ++r)
    FuzzRequire(stepping.Reg(r) == running.Reg(r), "Run and Step leave registers apart");
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    FuzzRequire(stepping.Word(address) == running.Word(address), "Run and Step leave memory apart");
  }
  FuzzRequire(stepConsole.Output() == runConsole.Output(), "Run and Step write different output");
  return 0;
}
