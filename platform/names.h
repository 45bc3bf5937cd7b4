#pragma once
#include <string_view>

namespace platform {

// Name equality of element look-ups: equal length, then equal bytes.
inline bool NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && a.compare(b) == 0;
}

// Case-sensitive three-way comparison of two names (negative, 0, positive).
// Names are opaque bytes, so the order is the unsigned byte order.
inline int CompareNames(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace platform
