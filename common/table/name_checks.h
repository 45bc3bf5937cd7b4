#pragma once
#include <string>
#include <string_view>

#include "common/table/name_index.h"

namespace common {

// Short and full names of the elements read so far in a table, for the per-row checks of
// either engine's readers (TableReadContext::CheckDuplicate).
struct NameIndexes {
  NameIndex shortNames;
  NameIndex fullNames;

  void Clear() {
    shortNames.Clear();
    fullNames.Clear();
  }
  // The names must stay in place while the index is used (element names do).
  void Add(std::string_view fullName, std::string_view shortName, int position) {
    shortNames.Add(shortName, position);
    if (!fullName.empty()) fullNames.Add(fullName, position);
  }
};

}  // namespace common
