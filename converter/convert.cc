#include "convert.h"

#include <cerrno>
#include <new>

#include "base_converter.h"
#include "source_guard.h"
#include "staged_files.h"
#include "strip_extension.h"

namespace {

void Convert(const std::string& path, const std::string& objectPath, int base, CTranslationTarget& target) {
  CBaseConverter converter;
  // The object file is written under a temporary name and renamed into place only after a complete
  // conversion, so that a failed one leaves the object file of an earlier run as it was.
  CStagedFiles staged;
  const bool inputOpen = converter.OpenInput(path);
  if (!inputOpen) target.m_nErrors = -1;
  // The output's error is the one shown, so it is checked even without an input; then it is only
  // probed, so that nothing is created for a missing source.
  int error = 0;
  if (!inputOpen && !CanReplace(objectPath, error)) staged.RecordFailure(objectPath, error);
  if (inputOpen) {
    if (std::FILE* output = staged.Create(objectPath)) converter.SetOutput(output);
  }
  if (!staged.Failure().empty()) target.m_nErrors = -2;
  converter.SetBase(base);
  if (target.m_nErrors == 0) {
    ReportMessage(0, "Converting %s from base %d...", path.c_str(), base);
    int result = converter.Convert();
    if (result == CBaseConverter::kWriteError) staged.RecordFailure(objectPath, errno);
    // Closing flushes the last of the file; a failure there is as real as a failed write.
    if (!converter.Close() && result >= 0) {
      staged.RecordFailure(objectPath, errno);
      result = CBaseConverter::kWriteError;
    }
    if (result >= 0 && !staged.Commit()) result = CBaseConverter::kWriteError;
    target.m_nErrors = result;
    if (result >= 0) ReportMessage(0, "Convert complete - %d error(s)", result);
  }
  converter.Close();
  if (target.m_nErrors == -2) target.m_failureDetail = staged.Failure();
}

}  // namespace

void RunConversion(const std::string& path, int base, CTranslationTarget& target) {
  target.m_failureDetail.clear();
  const std::string objectPath = StripExtension(path) + ".obj";
  if (!OutputSparesSource(path, objectPath, target)) return;
  try {
    Convert(path, objectPath, base, target);
  } catch (const std::bad_alloc&) {
    target.m_nErrors = kOutOfMemory;
    target.m_failureDetail = "Out of memory while converting " + path;
  }
}
