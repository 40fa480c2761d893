/*
 * Refuses an output that is the source; one that does not exist yet passes.
 */
#include "source_guard.h"

#include "staged_files.h"

bool OutputSparesSource(const std::string& source, const std::string& output, CTranslationTarget& target) {
  if (!IsSameFile(source, output)) return true;
  ReportMessage(0, "Output file %s is the source file %s: nothing was written", output.c_str(),
                source.c_str());
  target.m_failureDetail = output + ": Is the source file";
  target.m_nErrors = -2;
  return false;
}
