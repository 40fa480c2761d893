#pragma once

#include <string>

/// The base64 form of `bytes` (RFC 4648), with padding: for encoded words and SMTP AUTH.
std::string Base64(const std::string& bytes);
