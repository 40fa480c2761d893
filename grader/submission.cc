/*
 * Chooses how a file is converted from its last extension alone, in any letter case: p.HEX is hex,
 * and a name without a dot is assembly.
 */
#include "submission.h"

#include <algorithm>
#include <cctype>

SourceKind SourceKindOf(const std::string& file) {
  const size_t dot = file.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (extension == ".bin") return SourceKind::kBinary;
  if (extension == ".hex") return SourceKind::kHex;
  return SourceKind::kAssembly;
}
