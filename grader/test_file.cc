/*
 * Turns the TOML text of a test file into a TestFile, or into one error message that names the
 * place it is about. LoadTestFile reads the bytes and hands them to ParseTestFile, which parses
 * them and lets ReadFile walk the top level and ReadTest each test. All readers share one Problems
 * object: a reader that fails records its reason there and returns false, and that false passes
 * straight up and ends the walk.
 */
#include "test_file.h"

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "console_text.h"
#include "lc2_number.h"
#include "output_regex.h"

namespace {

// The first problem met, with the line of the node it is about.
class Problems {
 public:
  explicit Problems(const std::string& name) : m_name(name) {}

  // Returns false so that a reader can record a reason and leave in one statement. Later calls
  // keep the first text. Lines count from 1, so a line of 0 means no position is known and the
  // number is left out.
  bool Fail(const toml::source_region& where, const std::string& reason) {
    if (m_text.empty()) {
      m_text = where.begin.line != 0 ? m_name + ":" + std::to_string(where.begin.line) + ": " + reason
                                     : m_name + ": " + reason;
    }
    return false;
  }
  const std::string& Text() const { return m_text; }

 private:
  // Only a reference, so the name given to the constructor must outlive the object.
  const std::string& m_name;
  std::string m_text;
};

bool ReadText(const toml::node& node, const std::string& what, std::string& bytes, Problems& problems) {
  const std::optional<std::string_view> text = node.value<std::string_view>();
  if (!text) return problems.Fail(node.source(), what + " must be a string");
  if (!Utf8ToConsoleBytes(*text, bytes)) {
    return problems.Fail(node.source(), what + " holds a character past U+00FF, which no console byte is");
  }
  return true;
}

// A word as an integer or as an LC-2 number in a string.
bool ReadWord(const toml::node& node, const std::string& what, uint16_t& word, Problems& problems) {
  if (const toml::value<int64_t>* integer = node.as_integer()) {
    const int64_t value = integer->get();
    // The range joins signed and unsigned 16-bit values: -1 and 65535 are both accepted and both
    // become 0xFFFF, while 65536 is refused.
    if (value < -0x8000 || value > 0xFFFF) {
      return problems.Fail(node.source(), what + " does not fit in 16 bits");
    }
    word = static_cast<uint16_t>(value);
    return true;
  }
  if (const toml::value<std::string>* text = node.as_string()) {
    int64_t value = 0;
    if (ParseLc2Number(text->get(), -0x8000, 0xFFFF, value)) {
      word = static_cast<uint16_t>(value);
      return true;
    }
    return problems.Fail(node.source(), what + " \"" + text->get() + "\" is no LC-2 number");
  }
  return problems.Fail(node.source(), what + " must be a number");
}

// Gives 0 to 7 for R0 to R7 in either case, kPcRegister for PC, and -1 for anything else, such as
// R8 or the mixed "Pc".
int RegisterIndex(std::string_view name) {
  if (name.size() == 2 && (name[0] == 'R' || name[0] == 'r') && name[1] >= '0' && name[1] <= '7') {
    return name[1] - '0';
  }
  if (name == "PC" || name == "pc") return kPcRegister;
  return -1;
}

bool ReadRegisters(const toml::node& node, GradeTest& test, Problems& problems) {
  const toml::table* table = node.as_table();
  if (!table) return problems.Fail(node.source(), "registers must be a table such as { R1 = 0 }");
  for (auto&& [key, value] : *table) {
    const int index = RegisterIndex(key.str());
    if (index < 0)
      return problems.Fail(key.source(), "no register " + std::string(key.str()) + " (R0-R7, PC)");
    uint16_t word = 0;
    if (!ReadWord(value, "register " + std::string(key.str()), word, problems)) return false;
    test.registers.emplace_back(index, word);
  }
  return true;
}

bool ReadMemory(const toml::node& node, GradeTest& test, Problems& problems) {
  const toml::table* table = node.as_table();
  if (!table) return problems.Fail(node.source(), "memory must be a table such as { x3100 = 7 }");
  for (auto&& [key, value] : *table) {
    int64_t address = 0;
    // Unlike a word, an address has no negative form, so the range starts at 0. A key such as
    // "#20" has to be quoted in the file, because a bare # starts a TOML comment.
    if (!ParseLc2Number(key.str(), 0, 0xFFFF, address))
      return problems.Fail(key.source(), "memory address " + std::string(key.str()) + " is no LC-2 number");
    uint16_t word = 0;
    if (!ReadWord(value, "memory " + std::string(key.str()), word, problems)) return false;
    test.memory.emplace_back(static_cast<uint16_t>(address), word);
  }
  return true;
}

// Read in both directions, by ReadEnd and by ExpectedEndName, so a name added here works for both.
constexpr std::pair<const char*, ExpectedEnd> kEndNames[] = {
    {"halted", ExpectedEnd::kHalted}, {"self-loop", ExpectedEnd::kSelfLoop}, {"any", ExpectedEnd::kAny}};

bool ReadEnd(const toml::node& node, GradeTest& test, Problems& problems) {
  const std::optional<std::string_view> name = node.value<std::string_view>();
  for (const auto& [text, end] : kEndNames) {
    // A value that is no string leaves the optional empty, which equals none of the names, so it
    // ends in the same error as an unknown name.
    if (name == text) {
      test.end = end;
      return true;
    }
  }
  return problems.Fail(node.source(), "end must be \"halted\", \"self-loop\" or \"any\"");
}

bool ReadTest(const toml::node& node, size_t number, GradeTest& test, Problems& problems) {
  const toml::table* table = node.as_table();
  if (!table) return problems.Fail(node.source(), "every test must be a [[test]] table");
  // Set before the keys are read, so that a name in the table replaces it.
  test.name = "test " + std::to_string(number);
  for (auto&& [key, value] : *table) {
    const std::string_view name = key.str();
    bool read = true;
    if (name == "name") {
      read = ReadText(value, "name", test.name, problems);
    } else if (name == "input") {
      read = ReadText(value, "input", test.input, problems);
    } else if (name == "output" || name == "output_contains" || name == "output_regex") {
      // The check kind doubles as the mark that an output key was already seen. Keys arrive in
      // sorted order, not file order, so the error names the line of the key that sorts later.
      if (test.outputCheck != OutputCheck::kNone) {
        return problems.Fail(key.source(), "a test has at most one of output, output_contains, output_regex");
      }
      test.outputCheck = name == "output"            ? OutputCheck::kExact
                         : name == "output_contains" ? OutputCheck::kContains
                                                     : OutputCheck::kRegex;
      read = ReadText(value, std::string(name), test.output, problems);
      std::string reason;
      // The compiled regex is thrown away; compiling here only serves to refuse a bad pattern with
      // its line. A text that failed to convert is not compiled.
      if (read && test.outputCheck == OutputCheck::kRegex && !COutputRegex().Compile(test.output, reason)) {
        return problems.Fail(value.source(), "output_regex: " + reason);
      }
    } else if (name == "registers") {
      read = ReadRegisters(value, test, problems);
    } else if (name == "memory") {
      read = ReadMemory(value, test, problems);
    } else if (name == "end") {
      read = ReadEnd(value, test, problems);
    } else if (name == "points") {
      // The exact form takes a TOML integer only, so 1.5 or "2" is refused instead of converted.
      const std::optional<int64_t> points = value.value_exact<int64_t>();
      if (!points || *points < 0 || *points > 1'000'000) {
        return problems.Fail(value.source(), "points must be a whole number from 0 to 1000000");
      }
      test.points = static_cast<int>(*points);
    } else {
      // Refusing unknown keys keeps a misspelt one, such as ouput, from silently dropping a check.
      return problems.Fail(key.source(), "unknown key " + std::string(name) + " in a test");
    }
    if (!read) return false;
  }
  return true;
}

bool ReadFile(const toml::table& root, TestFile& file, Problems& problems) {
  // Only remembered in the loop and read after it, so a bad top-level key is reported before a
  // fault inside a test.
  const toml::array* tests = nullptr;
  for (auto&& [key, value] : root) {
    const std::string_view name = key.str();
    if (name == "program") {
      if (const toml::value<int64_t>* number = value.as_integer()) {
        file.program = std::to_string(number->get());
      } else if (!ReadText(value, "program", file.program, problems)) {
        return false;
      }
    } else if (name == "max_steps") {
      const std::optional<int64_t> steps = value.value_exact<int64_t>();
      // Refusing values below 1 also protects the cast to unsigned, which would turn -1 into an
      // enormous limit.
      if (!steps || *steps < 1)
        return problems.Fail(value.source(), "max_steps must be a whole number of at least 1");
      file.maxSteps = static_cast<uint64_t>(*steps);
    } else if (name == "test") {
      tests = value.as_array();
      if (!tests) return problems.Fail(value.source(), "test must be an array of tables: [[test]]");
    } else {
      return problems.Fail(key.source(), "unknown key " + std::string(name));
    }
  }
  if (!tests || tests->empty()) return problems.Fail(root.source(), "no [[test]] in the file");
  for (const toml::node& node : *tests) {
    GradeTest test;
    // A test is stored only once it has been read in full, so the size plus one is its number,
    // counted from 1.
    if (!ReadTest(node, file.tests.size() + 1, test, problems)) return false;
    file.tests.push_back(std::move(test));
  }
  return true;
}

}  // namespace

const char* ExpectedEndName(ExpectedEnd end) {
  for (const auto& [text, value] : kEndNames) {
    if (value == end) return text;
  }
  return "halted or self-loop";
}

int TestFile::TotalPoints() const {
  int total = 0;
  for (const GradeTest& test : tests) total += test.points;
  return total;
}

bool ParseTestFile(const std::string& text, const std::string& name, TestFile& file, std::string& error) {
  file = TestFile();
  Problems problems(name);
  try {
    const toml::table root = toml::parse(text, name);
    if (ReadFile(root, file, problems)) return true;
    error = problems.Text();
  } catch (const toml::parse_error& failure) {
    // Syntax errors go through Problems too, so they get the same path and line prefix as the
    // readers' own errors.
    problems.Fail(failure.source(), std::string(failure.description()));
    error = problems.Text();
  }
  // Drops what was read before the fault: if the third test is bad, the first two do not stay
  // behind.
  file = TestFile();
  return false;
}

bool LoadTestFile(const std::string& path, TestFile& file, std::string& error) {
  std::error_code ignored;
  std::ifstream stream(path, std::ios::binary);
  // Opening a folder as a stream can succeed on some platforms, so it is asked about separately.
  // The error code overload does not throw for a missing path; the stream check then catches that
  // case. Returning here leaves the caller's file as it was.
  if (std::filesystem::is_directory(path, ignored) || !stream) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (stream.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return ParseTestFile(text, path, file, error);
}
