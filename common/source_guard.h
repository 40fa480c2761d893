#pragma once

#include <string>

#include "message_sink.h"

/// False when `output` is the source file itself (through a link, or spelt another way), which
/// writing it would destroy: the message naming both is then listed and `target` holds -2 with
/// the failure, before anything is opened.
bool OutputSparesSource(const std::string& source, const std::string& output, CTranslationTarget& target);
