/*
 * Turns the argument vector into a SimOptions. ParseSimOptions walks the arguments once from left
 * to right and sorts each into a flag, an option with a value or a file; OptionValue fetches a
 * value and may move the loop's index on, and the small parsers split values such as REG=VALUE.
 * The first mistake ends the walk with a message in `error`.
 */
#include "sim_options.h"

#include <cctype>

namespace {
// "R0"-"R7" or "PC", in any case.
bool ParseRegister(std::string_view text, int& target) {
  if (text.size() == 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'P' &&
      std::toupper(static_cast<unsigned char>(text[1])) == 'C') {
    target = kPcTarget;
    return true;
  }
  if (text.size() == 2 && std::toupper(static_cast<unsigned char>(text[0])) == 'R' && text[1] >= '0' &&
      text[1] <= '7') {
    target = text[1] - '0';
    return true;
  }
  return false;
}

// The value of an option: the next argument, or the text after '=' in --name=value.
bool OptionValue(int argc, char** argv, int& i, std::string_view name, std::string_view argument,
                 std::string& value, std::string& error) {
  // In "--max-steps=7" the name is 11 characters long, so the '=' is at index 11 and the value
  // starts at 12. Nothing after the '=' is still a value, the empty one.
  if (argument.size() > name.size() && argument[name.size()] == '=') {
    value = std::string(argument.substr(name.size() + 1));
    return true;
  }
  if (i + 1 >= argc) {
    error = "option '" + std::string(name) + "' needs a value";
    return false;
  }
  // Moves the caller's loop index, so that the value is not read again as an option or a file. It
  // is taken as it stands, even when it starts with '-'.
  value = argv[++i];
  return true;
}

// Shared by --set and --poke; `registers` chooses how the left side is read and which message a
// failure gives.
bool ParseAssignment(std::string_view text, bool registers, SimAssignment& assignment, std::string& error) {
  const size_t equals = text.find('=');
  int64_t value = 0;
  // The range covers a word written signed or unsigned: "#-1" and "xFFFF" both end up as 0xFFFF
  // after the cast to 16 bits below.
  if (equals != std::string_view::npos && ParseLc2Number(text.substr(equals + 1), -32768, 65535, value)) {
    const std::string_view left = text.substr(0, equals);
    int64_t address = 0;
    if (registers ? ParseRegister(left, assignment.target) : ParseLc2Number(left, 0, 0xFFFF, address)) {
      if (!registers) assignment.target = static_cast<int>(address);
      assignment.value = static_cast<uint16_t>(value);
      return true;
    }
  }
  error = registers ? "'" + std::string(text) + "' is not REG=VALUE (REG one of R0-R7, PC)"
                    : "'" + std::string(text) + "' is not ADDR=VALUE";
  return false;
}

bool ParseDump(std::string_view text, SimDump& dump, std::string& error) {
  const size_t colon = text.find(':');
  int64_t address = 0, count = 0;
  // A count may be 0x10000, the whole memory, which is why it is kept in 32 bits: in 16 it would
  // become 0.
  if (colon != std::string_view::npos && ParseLc2Number(text.substr(0, colon), 0, 0xFFFF, address) &&
      ParseLc2Number(text.substr(colon + 1), 1, 0x10000, count)) {
    dump = {static_cast<uint16_t>(address), static_cast<uint32_t>(count)};
    return true;
  }
  error = "'" + std::string(text) + "' is not ADDR:COUNT (COUNT 1 to 65536)";
  return false;
}
}  // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  // Drops whatever the caller's object held. After a failure it keeps what was read before the
  // mistake.
  options = SimOptions();
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" and an empty argument count as files, as does everything after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.files.emplace_back(argument);
      continue;
    }
    // Without '=' find gives npos and the name is the whole argument. Flags are compared with the
    // whole argument instead, so "--json=1" ends as an unknown option.
    const std::string_view name = argument.substr(0, argument.find('='));
    std::string value;
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--no-os") {
      options.noOs = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (name == "--max-steps") {
      if (!OptionValue(argc, argv, i, name, argument, value, error)) return false;
      int64_t steps = 0;
      if (!ParseDigits(value, 10, steps) || steps < 1) {
        error = "'" + value + "' is not a number of steps (1 or more)";
        return false;
      }
      options.maxSteps = static_cast<uint64_t>(steps);
    } else if (name == "--input" || name == "--input-file") {
      if (!OptionValue(argc, argv, i, name, argument, value, error)) return false;
      // Tests whether a value was given, not whether it is empty: after --input "" a second
      // --input is refused as well.
      if (options.input || options.inputFile) {
        error = "only one --input or --input-file may be given";
        return false;
      }
      (name == "--input" ? options.input : options.inputFile) = value;
    } else if (name == "--set" || name == "--poke") {
      if (!OptionValue(argc, argv, i, name, argument, value, error)) return false;
      SimAssignment assignment{};
      if (!ParseAssignment(value, name == "--set", assignment, error)) return false;
      (name == "--set" ? options.sets : options.pokes).push_back(assignment);
    } else if (name == "--dump") {
      if (!OptionValue(argc, argv, i, name, argument, value, error)) return false;
      SimDump dump{};
      if (!ParseDump(value, dump, error)) return false;
      options.dumps.push_back(dump);
    } else {
      error = "unknown option '" + std::string(argument) + "'";
      return false;
    }
  }
  // Checked after the walk, because --help or --version may stand anywhere and needs no file.
  if (options.files.empty() && !options.help && !options.version) {
    error = "no FILE given";
    return false;
  }
  return true;
}
