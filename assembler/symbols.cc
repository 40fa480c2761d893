/*
 * Finds labels by exact name or by address, answering a miss with -1 or an empty string.
 */
#include "assembler.h"

// Address 0 is valid, so a miss needs a negative value.
int CAssembler::LookupLabel(const std::string& name) const {
  const auto entry = symbols.find(name);
  return entry == symbols.end() ? -1 : entry->second.address;
}

std::string CAssembler::LabelAtAddress(int address) const {
  const auto entry = labelsByAddress.find(address);
  return entry == labelsByAddress.end() ? std::string() : entry->second;
}
