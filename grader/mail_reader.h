#pragma once

#include <string>

#include "submission.h"

/// Adds every message of the mbox at `path` to `collection`: a submission, or a skipped entry
/// saying why it is none. False with `error` set when the file cannot be read.
bool ReadMbox(const std::string& path, Collection& collection, std::string& error);

/// The same for every message of the Maildir at `path` (its new/ and cur/ folders).
bool ReadMaildir(const std::string& path, Collection& collection, std::string& error);

/// The same for a file that holds one message.
bool ReadMessageFile(const std::string& path, Collection& collection, std::string& error);
