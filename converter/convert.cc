#include "convert.h"

#include "base_converter.h"
#include "strip_extension.h"

void RunConversion(const std::string& path, int base, CTranslationTarget& target) {
  CBaseConverter converter;
  if (!converter.OpenInput(path)) target.m_nErrors = -1;
  if (!converter.OpenOutput(StripExtension(path) + ".obj")) target.m_nErrors = -2;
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
