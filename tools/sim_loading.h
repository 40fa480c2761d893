#pragma once

#include <cstdint>
#include <string>

class CMachine;

/// Reads a whole file as bytes; false when it cannot be read.
bool ReadBytes(const std::string& path, std::string& bytes);

/// Loads one of lc2sim's FILEs into `machine`: an assembly source (.asm) is assembled in memory,
/// its messages on stderr as lc2as --gnu gives them; anything else is an object file. Sets
/// `origin`. Returns 0, or the exit status with the reason on stderr: 1 source errors, 3 a file
/// that cannot be read or is no object file.
int LoadFile(const std::string& path, CMachine& machine, uint16_t& origin);
