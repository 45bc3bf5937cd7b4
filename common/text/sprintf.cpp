/*
 * Formats printf-style text into a std::string under the C locale. VSprintf tries a 256-byte stack
 * buffer first, and formats again into a string of the exact size only when the output is longer.
 */
#include "common/text/sprintf.h"

#include <cstdio>

#include "platform/c_locale.h"

namespace common {

std::string VSprintf(const char* format, va_list args) {
  const platform::CLocaleScope cLocale;  // "1.5", never "1,5"
  char small[256];
  va_list copy;
  // The first pass works on a copy because vsnprintf consumes the list, and args must stay usable
  // for the second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return {};
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
  std::string out(static_cast<size_t>(needed), '\0');
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

std::string Sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VSprintf(format, args);
  va_end(args);
  return out;
}

void AppendSprintf(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += VSprintf(format, args);
  va_end(args);
}

}  // namespace common
