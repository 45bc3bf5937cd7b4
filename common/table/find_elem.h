#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "common/table/elem.h"

namespace common {

// Look-ups in a list of elements (anything derived from TElem, held by unique_ptr): linear,
// the first match wins, an empty name finds nothing.

// Position of the first element bearing the name, full (fullName) or short; -1 when none.
template <class T>
int FindElemIndex(const std::vector<std::unique_ptr<T>>& list, std::string_view name,
                  bool fullName) {
  return fullName ? FindByName(list, name) : FindByShortName(list, name);
}

// The first element bearing the name, full (fullName) or short; null when none.
template <class T>
T* FindElem(const std::vector<std::unique_ptr<T>>& list, std::string_view name, bool fullName) {
  const int pos = FindElemIndex(list, name, fullName);
  return pos < 0 ? nullptr : list[static_cast<size_t>(pos)].get();
}

// The first element whose number (TElem::GetNum) is `number`; null when none.
template <class T>
T* FindElemByNumber(const std::vector<std::unique_ptr<T>>& list, int number) {
  for (const auto& e : list) {
    if (e && e->GetNum() == number) return e.get();
  }
  return nullptr;
}

}  // namespace common
