#pragma once

#include <string>
#include <string_view>

/// UTF-8 text as console bytes, each character the byte of its code. False (and `bytes`
/// unspecified) when the text is no valid UTF-8 or holds a character past U+00FF.
bool Utf8ToConsoleBytes(std::string_view text, std::string& bytes);

/// Console bytes for a report, as UTF-8 text with nothing a terminal or a reader could take for a
/// control: printable ASCII and U+00A0-U+00FF as they are, \n \r \t \\ as such, and every other
/// byte (controls, DEL, x80-x9F) as \xNN.
std::string ConsoleText(std::string_view bytes);

/// Text from a mail or a file name for a report: valid UTF-8 is kept, except control characters
/// (C0, DEL, C1), which become \xNN (their code), as does every byte that is not valid UTF-8.
std::string ReportText(std::string_view text);
