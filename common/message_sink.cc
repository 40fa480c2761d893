#include "message_sink.h"

#include <cstdarg>
#include <cstdio>

namespace {
CTranslationTarget* g_target = nullptr;

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size < 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}
}  // namespace

CTranslationTarget* CurrentTranslationTarget() { return g_target; }
void SetCurrentTranslationTarget(CTranslationTarget* target) { g_target = target; }

void ReportMessage(int line, const char* format, ...) {
  if (!g_target) return;
  va_list args;
  va_start(args, format);
  std::string message = FormatV(format, args);
  va_end(args);
  if (line != 0) message = "Line " + std::to_string(line) + ": " + message;
  g_target->AddMessage(line, message);
}
