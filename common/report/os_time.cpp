/*
 * Formats the local time as HH:MM:SS and, given a file, writes the title, time and date lines. The
 * one-argument form reads the clock and passes that moment on.
 */
#include "common/report/os_time.h"

#include "common/text/sprintf.h"

namespace common {

std::string PrintOsTime(std::FILE* file, const std::string& title) {
  return PrintOsTime(file, title, platform::NowLocal());
}

std::string PrintOsTime(std::FILE* file, const std::string& title, const platform::LocalDateTime& when) {
  const std::string time = Sprintf("%02d:%02d:%02d", when.hour, when.minute, when.second);
  if (!file) return time;
  // The year is cut to two non-negative digits: a year ending in 07 gives "07", and -1 gives ((-1
  // % 100) + 100) % 100 = 99.
  const std::string date = Sprintf("%02d/%02d/%02d", when.month, when.day, ((when.year % 100) + 100) % 100);
  if (!title.empty()) std::fprintf(file, "%s\n", title.c_str());
  std::fprintf(file, "OS time:%s\n", time.c_str());
  std::fprintf(file, "OS date:%s\n", date.c_str());
  std::fflush(file);
  return time;
}

}  // namespace common
