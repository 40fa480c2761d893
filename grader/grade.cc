#include "grade.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "assemble_in_memory.h"
#include "check_run.h"
#include "convert.h"
#include "machine.h"
#include "message_sink.h"
#include "os_image.h"

namespace {

// A folder of its own for one submission, removed with everything in it when done.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lc2grade-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// Keeps a conversion's messages with a line: its errors.
class MessageList : public CTranslationTarget {
 public:
  explicit MessageList(std::vector<std::string>& messages) : m_messages(messages) {}

 protected:
  void ShowMessage(int line, const std::string& text) override {
    if (line != 0) m_messages.push_back(text);
  }

 private:
  std::vector<std::string>& m_messages;
};

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}

// The submission's object file: assembled, or converted from base 2 or 16. Empty on failure, with
// the messages saying why.
std::vector<uint8_t> BuildObject(const Submission& submission, std::vector<std::string>& messages) {
  PrivateFolder folder;
  if (folder.Path().empty()) {
    messages.push_back("no private temporary folder could be made");
    return {};
  }
  // A fixed name: the student's file name never becomes a path.
  const SourceKind kind = SourceKindOf(submission.file);
  const std::string base = folder.Path() + "/submission";
  const std::string source = base + (kind == SourceKind::kAssembly ? ".asm"
                                     : kind == SourceKind::kBinary ? ".bin"
                                                                   : ".hex");
  if (!WriteBytes(source, submission.source)) {
    messages.push_back("the source could not be saved for the assembler");
    return {};
  }
  if (kind == SourceKind::kAssembly) {
    AssembledProgram program;
    const bool ok = AssembleInMemory(source, program);
    for (const auto& [line, text] : program.messages) messages.push_back(text);
    if (!program.fatalText.empty()) messages.push_back(program.fatalText);
    return ok ? program.ObjectBytes() : std::vector<uint8_t>();
  }
  MessageList target(messages);
  {
    ScopedTranslationTarget scope(target);
    RunConversion(source, kind == SourceKind::kBinary ? 2 : 16, target);
  }
  if (target.m_nErrors != 0) return {};
  std::ifstream file(base + ".obj", std::ios::binary);
  std::vector<uint8_t> object{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (object.size() < 2) {
    messages.push_back("the file holds no origin and no words");
    object.clear();
  }
  return object;
}

// HALT stops the clock inside the OS with R0 in its own use; started again, it restores R0 and
// returns to the program. A test's registers are the program's, so a run that halted there is
// taken on to that return: a load and the RET, which write no memory. A program that stopped the
// clock by a store of its own stands where it stopped.
constexpr int kHaltReturnSteps = 16;
constexpr uint16_t kHaltVector = 0x25;
constexpr uint16_t kRetOpcode = 0xD;

// The OS's nonzero words. Its object file spans most of memory, mostly zeros that a reset machine
// already holds, so setting these alone loads it in a fraction of the time.
const std::vector<std::pair<uint16_t, uint16_t>>& OsWords() {
  static const std::vector<std::pair<uint16_t, uint16_t>> words = [] {
    std::vector<std::pair<uint16_t, uint16_t>> nonzero;
    const std::span<const uint8_t> image = OperatingSystemObject();
    auto address = static_cast<uint16_t>(image[0] << 8 | image[1]);
    for (size_t i = 2; i + 1 < image.size(); i += 2, ++address) {
      const auto word = static_cast<uint16_t>(image[i] << 8 | image[i + 1]);
      if (word != 0) nonzero.emplace_back(address, word);
    }
    return nonzero;
  }();
  return words;
}

void ReturnFromHalt(CMachine& machine) {
  const int page = machine.Word(kHaltVector) & kPageMask;
  for (int step = 0; step < kHaltReturnSteps && (machine.Pc() & kPageMask) == page; ++step) {
    machine.Step();
    if (machine.LastChange().word >> 12 == kRetOpcode) return;
  }
}

}  // namespace

std::string GradeResult::Verdict() const {
  if (superseded) return "superseded";
  if (!assembled) return "does not assemble";
  std::string words;
  for (const TestResult& test : tests) {
    if (test.passed || words.find(test.reason) != std::string::npos) continue;
    if (!words.empty()) words += ", ";
    words += test.reason;
  }
  return words.empty() ? "ok" : words;
}

GradeResult GradeSubmission(const Submission& submission, const TestFile& tests) {
  GradeResult result;
  result.submission = submission;
  result.total = tests.TotalPoints();
  const std::vector<uint8_t> object = BuildObject(submission, result.messages);
  result.assembled = !object.empty();
  if (!result.assembled) {
    for (const GradeTest& test : tests.tests) {
      result.tests.push_back({test.name, false, 0, "does not assemble", "the program does not assemble"});
    }
    return result;
  }
  for (const GradeTest& test : tests.tests) {
    CCappedConsole console(test.input, kOutputCap);
    auto machine = std::make_unique<CMachine>(console);
    console.StopOnOverflow(*machine);
    std::string error;
    uint16_t origin = 0;
    machine->Reset();
    for (const auto& [address, word] : OsWords()) machine->SetWord(address, word);
    machine->LoadObject(object, error, &origin);
    machine->Start(origin);
    const RunEnd end = machine->Run(tests.maxSteps);
    if (end == RunEnd::Halted) ReturnFromHalt(*machine);
    TestResult outcome = CheckRun(test, *machine, end, console);
    if (outcome.passed) result.points += test.points;
    result.tests.push_back(std::move(outcome));
  }
  return result;
}
