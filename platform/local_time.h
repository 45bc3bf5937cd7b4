#pragma once

namespace platform {

// Calendar time of the local time zone, taken in one reading so that a time and a date
// printed together always belong to the same moment.
struct LocalDateTime {
  int year = 0;   // e.g. 2024
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
};

LocalDateTime NowLocal();

}  // namespace platform
