#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lc2_number.h"


/// A register or memory word to set after loading.
struct SimAssignment {
  int target;  // 0-7 for R0-R7, kPcTarget for PC; an address for --poke
  uint16_t value;
};
constexpr int kPcTarget = 8;

struct SimDump {
  uint16_t address;
  uint32_t count;  // 1 to 65,536 words, wrapping at xFFFF
};

/// What lc2sim's command line asks for.
struct SimOptions {
  bool json = false;
  bool trace = false;
  bool noOs = false;
  bool help = false;
  bool version = false;
  uint64_t maxSteps = 10'000'000;
  std::optional<std::string> input;      // --input TEXT
  std::optional<std::string> inputFile;  // --input-file F
  std::vector<SimAssignment> sets;
  std::vector<SimAssignment> pokes;
  std::vector<SimDump> dumps;
  std::vector<std::string> files;
};

/// Reads the command line; false with `error` filled when it is wrong.
bool ParseSimOptions(int argc, char** argv, SimOptions& options, std::string& error);
