/*
 * Turns a row of per-period hours into intervals of clock time and prints them. ChargingIntervals
 * walks the periods and groups those with a value into intervals, either as runs of whole periods
 * or as single partly used periods. PrintPeriod formats one interval as a line.
 * PrintChargingPeriods chains the two and totals the hours of the runs of whole periods.
 */
#include "battplan/reports/charging_intervals.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battplan/model/vehicles.h"

namespace battplan {
namespace {

constexpr double kNoValue = 1e-6;           // a period value at most this is nothing
constexpr double kPartTolerance = 0.01;     // hours by which a period counts as used in part

}  // namespace

std::vector<ChargingInterval> ChargingIntervals(std::span<const double> values, std::span<const float> T, float shift,
                                                bool split) {
  std::vector<ChargingInterval> out;
  // T holds K+1 period bounds, so the count is the smaller of the values and T's periods; an empty
  // T gives no intervals.
  const size_t K = std::min(values.size(), T.empty() ? 0 : T.size() - 1);
  // 0: unused; 1: used in part (split only); 2: used, as a whole period.
  auto mark = [&](size_t k) {
    if (values[k] <= kNoValue) return 0;
    // Take a period from 6.0 to 6.5 h. A value of 0.3 differs from its 0.5 h length by 0.2 > 0.01,
    // so with `split` it is marked 1 and becomes an interval of its own. A value of 0.495 is
    // marked 2. Without `split`, every positive value is marked 2.
    return split && std::fabs(values[k] - (static_cast<double>(T[k + 1]) - T[k])) > kPartTolerance ? 1 : 2;
  };
  auto add = [&](double duration, size_t first, size_t last, bool full) {
    if (duration > kShortestInterval)
      out.push_back({static_cast<float>(duration), T[first] + shift, T[last + 1] + shift, full});
  };
  for (size_t k = 0; k < K;) {
    const int m = mark(k);
    if (m == 0) {
      ++k;
    } else if (m == 1) {
      add(values[k], k, k, false);
      ++k;
    } else {
      size_t last = k;
      double sum = values[k];
      while (last + 1 < K && mark(last + 1) == 2) sum += values[++last];
      add(sum, k, last, true);
      k = last + 1;
    }
  }
  return out;
}

bool PrintPeriod(std::FILE* file, const ChargingInterval& interval, const char* prefix) {
  // The negated test also rejects a NaN duration.
  if (!(interval.duration > kShortestInterval)) return false;
  // With no file, only the answer whether the line was due is given.
  if (file) {
    if (prefix) std::fprintf(file, "%s ", prefix);
    std::fprintf(file, "%s in period [%s,%s]\n", FormatTime(interval.duration, false).c_str(),
                 FormatTime(interval.start, true).c_str(), FormatTime(interval.finish, true).c_str());
  }
  return true;
}

double PrintChargingPeriods(std::FILE* file, std::span<const double> values, std::span<const float> T, float shift,
                            bool split, const char* prefix, std::vector<ChargingInterval>* intervals) {
  std::vector<ChargingInterval> found = ChargingIntervals(values, T, shift, split);
  double full = 0;
  for (const ChargingInterval& i : found) {
    PrintPeriod(file, i, prefix);
    // Partly used intervals are printed but left out of the returned total.
    if (i.full) full += i.duration;
  }
  if (intervals) *intervals = std::move(found);
  return full;
}

}  // namespace battplan
