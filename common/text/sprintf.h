#pragma once
#include <cstdarg>
#include <string>

namespace common {

// printf-style formatting into a std::string, with "C" locale numbers whatever locale the
// process has set. The formats of the
// system's files and messages are printf formats, so they are kept as they are.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VSprintf(const char* format, va_list args);
void AppendSprintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace common
