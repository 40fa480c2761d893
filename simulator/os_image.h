#pragma once

#include <cstdint>
#include <span>

/// The bytes of our operating system's object file (os/lc2os.asm, assembled when the project is
/// built), for CMachine::LoadObject. The same file is installed for courses that load it themselves.
std::span<const uint8_t> OperatingSystemObject();
