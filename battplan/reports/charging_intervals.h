#pragma once
// The interval lines of the reports: a row of period values (an e-bus's charging time per
// period, or the unused charger time) as intervals of clock time, each on a line
// "<duration> in period [<start>,<finish>]".
#include <cstdio>
#include <span>
#include <vector>

namespace battplan {

// Intervals of at most this many hours (a minute) are not listed.
inline constexpr float kShortestInterval = 0.0166f;

struct ChargingInterval {
  float duration = 0;  // hours
  float start = 0;     // clock hours: the period bounds plus the shift of the planning day
  float finish = 0;
  bool full = false;   // a run of periods used whole
};

// The intervals of values[k] (hours in period k, k < K) over the period bounds T[0..K] of a
// planning day that starts at `shift`. Periods with a positive value in a row form one
// interval (their values summed, from the start of the first to the end of the last); with
// `split` a period whose value differs from its length by more than 0.01 h is an interval of
// its own. Intervals of at most kShortestInterval are left out.
std::vector<ChargingInterval> ChargingIntervals(std::span<const double> values, std::span<const float> T, float shift,
                                                bool split);

// One interval's line, after "<prefix> " when a prefix is given; the times of day wrap at
// 24 h. Nothing for an interval of at most kShortestInterval. Whether the line was due.
bool PrintPeriod(std::FILE* file, const ChargingInterval& interval, const char* prefix);

// The lines of the intervals of a row of period values (ChargingIntervals, then PrintPeriod
// each). The intervals go to `intervals` when given. Returns the hours of the runs of whole
// periods.
double PrintChargingPeriods(std::FILE* file, std::span<const double> values, std::span<const float> T, float shift,
                            bool split, const char* prefix, std::vector<ChargingInterval>* intervals = nullptr);

}  // namespace battplan
