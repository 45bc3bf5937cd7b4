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
  std::vector<float> departures, arrivals;
  for (const auto& trip : trips_) {
    departures.push_back(trip->GetDeparture());
    arrivals.push_back(trip->GetArrival());
  }
  std::sort(departures.begin(), departures.end(), common::FloatLess);
  std::sort(arrivals.begin(), arrivals.end(), common::FloatLess);
  std::vector<float> points;
  MergeTimePoints(departures, arrivals, points);
  shift_ = !points.empty() && points.back() > 24.0f ? points.front() : 0.0f;
  for (float& p : points) p = PlanningDayTime(p, shift_);

  // Both grids bound periods, so each period has one power share and one tariff.
  std::vector<float> grids;
  MergeTimePoints(Shifted(power_.ends, shift_), Shifted(tariff_.ends, shift_), grids);
  std::vector<float> merged;
  MergeTimePoints(points, grids, merged);
  // The day runs from 0 to 24: neither is repeated (no period of length 0).
  t_.clear();
  t_.reserve(merged.size() + 2);
  t_.push_back(0.0f);
  for (float v : merged) {
    if (v > 0.0f && v < 24.0f) t_.push_back(v);
  }
  t_.push_back(24.0f);
  const size_t K = t_.size() - 1;

  if ((settings_.wrt & 0x2000) && common::DebugLog()) {
    std::fprintf(common::DebugLog(), "TProblem::FormTi ti\n");
    common::PrintMas(common::DebugLog(), t_.data(), 'f', static_cast<int>(t_.size()));
  }
  sPi_.assign(K, 0.0f);
  cEi_.assign(K, 0.0f);
  kPi_.assign(K, 0);
  indTiEbus_.assign(K * ebuses_.size(), 0);
  for (size_t k = 0; k < K; ++k) {
    float t = t_[k] + shift_;
    if (t >= 24.0f) t -= 24.0f;
    sPi_[k] = ValueAt(power_, t);
    cEi_[k] = ValueAt(tariff_, t);
  }
}

void TProblem::FormEBusPeriods() {
  const size_t K = static_cast<size_t>(PeriodCount());
  for (size_t j = 0; j < ebuses_.size(); ++j)
    ebuses_[j]->FormPeriods(*this, std::span<int32_t>(indTiEbus_).subspan(j * K, K));
}

void TProblem::FormKPi(int station, int level) {
  const float p = Stations()[static_cast<size_t>(station)]->GetPower();
  const float P = levels_.ends[static_cast<size_t>(level)];
  for (size_t k = 0; k < kPi_.size(); ++k) kPi_[k] = static_cast<int32_t>(std::floor(sPi_[k] * P / p));
}

void TProblem::SaveTripTimes(std::vector<float>& departures, std::vector<float>& arrivals) const {
  departures.clear(), arrivals.clear();
  for (const auto& trip : trips_) {
    departures.push_back(trip->GetDeparture());
    arrivals.push_back(trip->GetArrival());
  }
}

void TProblem::RestoreTripTimes(std::span<const float> departures, std::span<const float> arrivals) {
  for (size_t i = 0; i < trips_.size() && i < departures.size() && i < arrivals.size(); ++i)
    trips_[i]->SetTimes(departures[i], arrivals[i]);
}

void TProblem::AdjustTripTimes(std::span<const float> excess, std::vector<float>& departures,
                               std::vector<float>& arrivals) const {
  const int buses = EBusCount();
  for (size_t k = 0; k < excess.size() && k < kPi_.size(); ++k) {
    if (excess[k] == 0) continue;
    const int divisor = std::min(kPi_[k], buses);
    if (divisor <= 0) continue;  // no charger or no e-bus: nothing to spread
    const float a = excess[k] / static_cast<float>(divisor);
    const float t = t_[k] + shift_;
    for (float& d : departures) {
      if (std::fabs(static_cast<double>(d) - t) <= 0.001) d += a;
    }
    for (float& v : arrivals) {
      if (std::fabs(static_cast<double>(v) - t) <= 0.001) v -= a;
    }
  }
}

}  // namespace battplan
