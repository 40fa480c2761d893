#pragma once

#include <string>

/// Removes the extension: everything from the last period, when that period comes after the last
/// path separator. "dir/prog.asm" gives "dir/prog"; "my.dir/prog" stays whole.
std::string StripExtension(const std::string& path);
