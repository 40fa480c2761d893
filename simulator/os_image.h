#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// The bytes of our operating system's object file (os/lc2os.asm, assembled when the project is
/// built), for CMachine::LoadObject. The same file is installed for courses that load it themselves.
std::span<const uint8_t> OperatingSystemObject();

/// What the OS's HALT writes before it stops the clock (HLT_MSG in os/lc2os.asm), for tools that
/// judge a program's output without it.
inline constexpr std::string_view kOsHaltText = "\n----- Halting the processor ----- \n";
