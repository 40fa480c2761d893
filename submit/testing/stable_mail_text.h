#pragma once

#include <string>

/// `text` with the values of its Date and Message-ID fields replaced by "<date>" and "<id>", each only
/// where it has the form the client writes; the rest as it was.
std::string StableMailText(const std::string& text);
