/*
 * Keeps the first position per name: Add ignores a name already stored, and Find returns -1 for
 * absent names.
 */
#include "common/name_index.h"

namespace common {

void NameIndex::Add(std::string_view name, int position) {
  if (positions_.find(name) == positions_.end()) positions_.emplace(std::string(name), position);
}

int NameIndex::Find(std::string_view name) const {
  auto it = positions_.find(name);
  return it == positions_.end() ? -1 : it->second;
}

}  // namespace common
