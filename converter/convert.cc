#include "convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base_converter.h"
#include "strip_extension.h"

namespace {

// Whether `path` could be opened for writing, found without creating or emptying it.
bool CanWrite(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0) return !S_ISDIR(status.st_mode) && access(path.c_str(), W_OK) == 0;
  if (errno != ENOENT) return false;
  const size_t separator = path.rfind('/');
  const std::string folder = separator == std::string::npos ? "." : path.substr(0, separator + 1);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void RunConversion(const std::string& path, int base, CTranslationTarget& target) {
  CBaseConverter converter;
  const std::string objectPath = StripExtension(path) + ".obj";
  const bool inputOpen = converter.OpenInput(path);
  if (!inputOpen) target.m_nErrors = -1;
  // The output's error is the one shown, so it is checked even without an input; then it is only
  // probed, so that a missing source never empties the object file of an earlier run.
  if (!(inputOpen ? converter.OpenOutput(objectPath) : CanWrite(objectPath))) target.m_nErrors = -2;
  converter.SetBase(base);
  if (target.m_nErrors == 0) {
    ReportMessage(0, "Converting %s from base %d...", path.c_str(), base);
    int result = converter.Convert();
    // Closing flushes the last of the file; a failure there is as real as a failed write.
    if (!converter.Close() && result >= 0) result = CBaseConverter::kWriteError;
    target.m_nErrors = result;
    if (result >= 0) ReportMessage(0, "Convert complete - %d error(s)", result);
  }
  converter.Close();
}
