#pragma once

#include <string>

#include "message_sink.h"

/// The Convert command on the saved file at `path`, in base 2 or 16: writes StripExtension(path) +
/// ".obj" and lists "Converting %s from base %d...", the converter's messages and "Convert complete
/// - %d error(s)". `target` must be the current translation target, its count 0 on entry; the count
/// ends as the number of errors, -1 when the input could not be read or -2 when the output could
/// not be written (either one stops the conversion; -2 wins when both files fail to open), or
/// kOutOfMemory. An object file that is the input itself stops the command before anything is
/// read, with a message and -2. After -2 and kOutOfMemory, target.m_failureDetail says why; a
/// failed conversion leaves an earlier object file as it was.
void RunConversion(const std::string& path, int base, CTranslationTarget& target);
