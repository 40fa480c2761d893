#pragma once

#include <string>

#include "console.h"
#include "grade.h"
#include "machine.h"
#include "script_console.h"
#include "test_file.h"

/// A scripted console whose output stops at a cap: past it the machine is asked to stop.
class CCappedConsole : public CConsole {
 public:
  CCappedConsole(std::string input, size_t cap) : m_script(std::move(input)), m_cap(cap) {}

  void StopOnOverflow(CMachine& machine) { m_machine = &machine; }

  KeyState NextKey(uint8_t& key) override { return m_script.NextKey(key); }
  void Write(uint8_t byte) override;

  const std::string& Output() const { return m_output; }
  bool Overflowed() const { return m_overflowed; }

 private:
  CScriptConsole m_script;  // the keys; its own output is never written
  size_t m_cap;
  std::string m_output;
  bool m_overflowed = false;
  CMachine* m_machine = nullptr;
};

/// Judges one test's finished run: how it ended, then the output, the registers and memory. The
/// first check that fails gives the reason and the detail.
TestResult CheckRun(const GradeTest& test, CMachine& machine, RunEnd end, const CCappedConsole& console);
