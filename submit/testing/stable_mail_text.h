#pragma once

#include <string>

/// `text` with the values of its Date and Message-ID fields replaced by "<date>" and "<id>", each only
/// where it has the form the client writes; the rest as it was.
std::string StableMailText(const std::string& text);

/// `text` with its Subject field, folded lines and all, replaced by "Subject: <subject>": for a test
/// whose subject holds a path as long as the temporary folder's, which a parser reads back instead.
std::string WithSubjectMarked(const std::string& text);
