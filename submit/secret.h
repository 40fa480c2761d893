#pragma once

#include <string>

/// Overwrites every byte `text` holds, in a way the compiler keeps, then empties it: for passwords
/// and whatever was made from them.
void WipeSecret(std::string& text);
