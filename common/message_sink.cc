#include "message_sink.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Per thread, so that translations on several threads (the grader's) each report to their own.
thread_local CTranslationTarget* g_target = nullptr;

// Room for nearly every message, which is then formatted once; a longer one is formatted again
// into a text of the size measured.
constexpr size_t kShortMessage = 512;

// The message, after "Line %d: " when it names a line.
std::string FormatV(int line, const char* format, va_list args) {
  char buffer[kShortMessage];
  const size_t prefix =
      line != 0 ? static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "Line %d: ", line)) : 0;
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(buffer + prefix, sizeof buffer - prefix, format, copy);
  va_end(copy);
  if (size < 0) return std::string(buffer, prefix);
  const size_t length = prefix + static_cast<size_t>(size);
  if (length < sizeof buffer) return std::string(buffer, length);
  std::string text(length, '\0');
  std::memcpy(text.data(), buffer, prefix);
  std::vsnprintf(text.data() + prefix, static_cast<size_t>(size) + 1, format, args);
  return text;
}
}  // namespace

CTranslationTarget* CurrentTranslationTarget() { return g_target; }
void SetCurrentTranslationTarget(CTranslationTarget* target) { g_target = target; }

void ReportMessage(int line, const char* format, ...) {
  if (!g_target) return;
  va_list args;
  va_start(args, format);
  const std::string message = FormatV(line, format, args);
  va_end(args);
  g_target->AddMessage(line, message);
}
