#pragma once
#include <cstdio>
#include <string>

#include "platform/local_time.h"

namespace common {

// Time stamp lines: the title line "%s\n" when a title is given, then "OS time:%s\n" with
// the local time (HH:MM:SS) and "OS date:%s\n" with the local date (MM/DD/YY); flushed.
// Nothing is written without a file. Returns the time text.
std::string PrintOsTime(std::FILE* file, const std::string& title = {});

// The same for a given moment.
std::string PrintOsTime(std::FILE* file, const std::string& title, const platform::LocalDateTime& when);

}  // namespace common
