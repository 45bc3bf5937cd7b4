// The charging periods of the day: bounds, shares, tariffs and usable chargers.
#include <algorithm>
#include <cmath>

#include "battplan/problem/problem.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/sets/sorting.h"
#include "common/table/station.h"

namespace battplan {
namespace {

// The distinct values of two ascending lists, ascending.
void MergeTimePoints(std::span<const float> x, std::span<const float> y, std::vector<float>& out) {
  out.clear();
  out.reserve(x.size() + y.size());
  auto put = [&](float v) {
    if (out.empty() || out.back() != v) out.push_back(v);
  };
  size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (x[i] <= y[j]) {
      if (x[i] == y[j]) ++j;
      put(x[i++]);
    } else {
      put(y[j++]);
    }
  }
  while (i < x.size()) put(x[i++]);
  while (j < y.size()) put(y[j++]);
}

// The grid's end points as times of the planning day starting at `shift`, ascending.
std::vector<float> Shifted(const std::vector<float>& ends, float shift) {
  std::vector<float> out;
  out.reserve(ends.size());
  for (float e : ends) {
    float t = e - shift;
    if (t < 0.0f) t += 24.0f;
    out.push_back(t);
  }
  std::sort(out.begin(), out.end(), common::FloatLess);
  return out;
}

// Value of the grid period that holds the clock time t: the first end point above t (the
// last period when none is).
float ValueAt(const Grid& grid, float t) {
  if (grid.values.empty()) return 0;
  const auto it = std::upper_bound(grid.ends.begin(), grid.ends.end(), t);
  const size_t k = it == grid.ends.end() ? grid.ends.size() - 1 : static_cast<size_t>(it - grid.ends.begin());
  return grid.values[k];
}

}  // namespace

void TProblem::FormTi() {
  ChargingPeriods& periods = tables_.periods;
  std::vector<float> departures, arrivals;
  for (const auto& trip : tables_.trips) {
    departures.push_back(trip->GetDeparture());
    arrivals.push_back(trip->GetArrival());
  }
  std::sort(departures.begin(), departures.end(), common::FloatLess);
  std::sort(arrivals.begin(), arrivals.end(), common::FloatLess);
  std::vector<float> points;
  MergeTimePoints(departures, arrivals, points);
  periods.shift = !points.empty() && points.back() > 24.0f ? points.front() : 0.0f;
  for (float& p : points) p = PlanningDayTime(p, periods.shift);

  // Both grids bound periods, so each period has one power share and one tariff.
  std::vector<float> grids;
  MergeTimePoints(Shifted(tables_.power.ends, periods.shift), Shifted(tables_.tariff.ends, periods.shift), grids);
  std::vector<float> merged;
  MergeTimePoints(points, grids, merged);
  // The day runs from 0 to 24: neither is repeated (no period of length 0).
  periods.t.clear();
  periods.t.reserve(merged.size() + 2);
  periods.t.push_back(0.0f);
  for (float v : merged) {
    if (v > 0.0f && v < 24.0f) periods.t.push_back(v);
  }
  periods.t.push_back(24.0f);
  const size_t K = periods.t.size() - 1;

  if ((settings_.wrt & 0x2000) && common::DebugLog()) {
    std::fprintf(common::DebugLog(), "TProblem::FormTi ti\n");
    common::PrintMas(common::DebugLog(), periods.t.data(), 'f', static_cast<int>(periods.t.size()));
  }
  periods.sPi.assign(K, 0.0f);
  periods.cEi.assign(K, 0.0f);
  periods.kPi.assign(K, 0);
  periods.indTiEbus.assign(K * tables_.ebuses.size(), 0);
  for (size_t k = 0; k < K; ++k) {
    float t = periods.t[k] + periods.shift;
    if (t >= 24.0f) t -= 24.0f;
    periods.sPi[k] = ValueAt(tables_.power, t);
    periods.cEi[k] = ValueAt(tables_.tariff, t);
  }
}

void TProblem::FormEBusPeriods() {
  const size_t K = static_cast<size_t>(tables_.periods.Count());
  for (size_t j = 0; j < tables_.ebuses.size(); ++j)
    tables_.ebuses[j]->FormPeriods(tables_, std::span<int32_t>(tables_.periods.indTiEbus).subspan(j * K, K));
}

void TProblem::FormKPi(int station, int level) {
  const float p = Stations()[static_cast<size_t>(station)]->GetPower();
  const float P = tables_.levels.ends[static_cast<size_t>(level)];
  ChargingPeriods& periods = tables_.periods;
  for (size_t k = 0; k < periods.kPi.size(); ++k)
    periods.kPi[k] = static_cast<int32_t>(std::floor(periods.sPi[k] * P / p));
}

void TProblem::RestoreTripTimes(std::span<const float> departures, std::span<const float> arrivals) {
  for (size_t i = 0; i < tables_.trips.size() && i < departures.size() && i < arrivals.size(); ++i)
    tables_.trips[i]->SetTimes(departures[i], arrivals[i]);
}

}  // namespace battplan
