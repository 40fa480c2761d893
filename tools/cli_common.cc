/*
 * Reads a translator's arguments, words its messages and settles how lost output changes its exit
 * status. A message enters at CConsoleTarget::ShowMessage, takes the GNU form if that was asked
 * for, has its control bytes escaped and goes to the stream. After the last message the caller
 * flushes standard output, and a failed flush sends the run's status through StandardOutputFailed.
 */
#include "cli_common.h"

#include <string_view>

bool ParseCliOptions(int argc, char** argv, CliOptions& options, std::string& error) {
  options = CliOptions();
  bool optionsEnded = false;
  bool haveFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" is too short to be an option and is taken as FILE, as is anything after "--",
    // even "--gnu".
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--gnu") {
        options.gnu = true;
      } else if (argument == "--help" || argument == "-h") {
        options.help = true;
      } else if (argument == "--version") {
        options.version = true;
      } else {
        error = "unknown option '" + std::string(argument) + "'";
        return false;
      }
    } else if (haveFile) {
      error = "only one FILE may be given";
      return false;
    } else {
      options.file = argument;
      haveFile = true;
    }
  }
  if (!haveFile && !options.help && !options.version) {
    error = "no FILE given";
    return false;
  }
  return true;
}

std::string GnuMessage(const std::string& file, int line, const std::string& text) {
  constexpr std::string_view kWarning = "Warning: ";
  if (line != 0) {
    const std::string prefix = "Line " + std::to_string(line) + ": ";
    const std::string body = text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
    return file + ":" + std::to_string(line) + ": error: " + body;
  }
  if (text.compare(0, kWarning.size(), kWarning) == 0) {
    return file + ": warning: " + text.substr(kWarning.size());
  }
  return {};
}

// fflush reports on what is still buffered; ferror also catches a write that failed earlier,
// because the stream's error mark stays set.
bool FlushStandardOutput() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

int ShowHelpOrVersion(const CliOptions& options, const char* program, const char* usage) {
  if (options.help) {
    std::fputs(usage, stdout);
  } else {
    std::printf("%s %s\n", program, QUARVEL_VERSION);
  }
  return FlushStandardOutput() ? kExitWritten : StandardOutputFailed(program, kExitWritten);
}

int StandardOutputFailed(const char* program, int status) {
  if (status != kExitWritten && status != kExitErrors) return status;
  std::fprintf(stderr, "%s: standard output could not be written\n", program);
  return kExitUnwritable;
}

std::string ConsoleText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass unchanged instead of comparing
    // below 0x20. Byte 0x1B becomes \x1B: the high half gives digit 1, the low half B.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

void ShowFailureDetail(const char* program, const std::string& detail) {
  if (!detail.empty()) std::fprintf(stderr, "%s: %s\n", program, ConsoleText(detail).c_str());
}

void CConsoleTarget::ShowMessage(int line, const std::string& text) {
  // Escaping comes last so that it covers the file name GnuMessage puts in front as well as the
  // text.
  const std::string shown = ConsoleText(m_gnu ? GnuMessage(m_file, line, text) : text);
  if (m_gnu && shown.empty()) return;
  std::fwrite(shown.data(), 1, shown.size(), m_stream);
  std::fputc('\n', m_stream);
}
