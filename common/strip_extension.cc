/*
 * Compares the positions of the last period and last slash to decide where a path is cut.
 */
#include "strip_extension.h"

std::string StripExtension(const std::string& path) {
  const size_t period = path.rfind('.');
  const size_t separator = path.rfind('/');
  if (period == std::string::npos) return path;
  if (separator != std::string::npos && separator >= period) return path;
  return path.substr(0, period);
}
