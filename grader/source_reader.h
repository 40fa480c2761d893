#pragma once

#include <string>

#include "submission.h"

/// Adds what one SOURCE of the command line holds to `collection`: a Maildir (a folder with cur/
/// and new/), a folder walked for .asm, .bin and .hex files, one such file, an mbox, or a file of
/// one mail. False with `error` set when it cannot be read.
///
/// A file found in a folder has no program number; its student is the name of the first folder
/// under SOURCE that holds it, or its own name without the extension when it lies in SOURCE.
bool ReadSource(const std::string& path, Collection& collection, std::string& error);
