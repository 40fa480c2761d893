/*
 * Turns a path into object bytes and hands them to the machine. The last four characters of the
 * path choose the way: digit texts are turned away before they are opened, an assembly source is
 * assembled in memory, the rest is read whole. Both ways that go on fill the same vector, so
 * LoadObject at the end is the one step that touches the machine.
 */
#include "sim_loading.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assemble_in_memory.h"
#include "cli_common.h"
#include "machine.h"

namespace {
// The last four characters in lower case: ".asm", ".bin", ".hex" or anything else.
std::string Extension(const std::string& path) {
  // With fewer than four characters the position below would wrap around and substr would throw;
  // "" makes LoadFile take the path for an object file.
  if (path.size() < 4) return "";
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}
}  // namespace

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  char buffer[1 << 16];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
  // fread returns 0 at the end of the file and on an error alike, and only ferror tells them
  // apart. After an error `bytes` still holds what was read before it.
  const bool ok = !std::ferror(file);
  const int reason = errno;  // for the caller's message, whatever fclose does to it
  std::fclose(file);
  errno = reason;
  return ok;
}

int LoadFile(const std::string& path, CMachine& machine, uint16_t& origin) {
  std::vector<uint8_t> object;
  const std::string extension = Extension(path);
  // Digit texts read as object bytes would run as garbage; lc2conv makes their object files.
  if (extension == ".bin" || extension == ".hex") {
    std::fprintf(stderr, "lc2sim: %s: a text of %s digits, not an object file (lc2conv %s %s makes one)\n",
                 path.c_str(), extension == ".bin" ? "binary" : "hexadecimal", extension == ".bin" ? "-2" : "-16",
                 path.c_str());
    return kExitUnreadable;
  }
  if (extension == ".asm") {
    AssembledProgram program;
    AssembleInMemory(path, program);
    // Printed before the outcome is looked at, so messages of a source that assembles appear too.
    for (const auto& [line, text] : program.messages) {
      const std::string shown = GnuMessage(path, line, text);
      if (!shown.empty()) std::fprintf(stderr, "%s\n", shown.c_str());
    }
    if (program.errors == -1) {
      std::fprintf(stderr, "lc2sim: cannot read %s\n", path.c_str());
      return kExitUnreadable;
    }
    // As lc2as prints it: the condition's text alone.
    if (program.errors == kLexerFatal) std::fprintf(stderr, "%s\n", program.fatalText.c_str());
    if (!program.ok()) return kExitErrors;
    object = program.ObjectBytes();
  } else {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
      std::fprintf(stderr, "lc2sim: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return kExitUnreadable;
    }
    object.assign(bytes.begin(), bytes.end());
  }
  std::string error;
  if (!machine.LoadObject(object, error, &origin)) {
    std::fprintf(stderr, "lc2sim: %s: %s\n", path.c_str(), error.c_str());
    return kExitUnreadable;
  }
  return 0;
}
