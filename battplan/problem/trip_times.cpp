// The trip times moved by the excess charging time of a relaxed model.
#include "battplan/problem/trip_times.h"

#include <algorithm>
#include <cmath>

#include "battplan/problem/battery_tables.h"

namespace battplan {

// Clearing first leaves exactly one entry per trip, so entry k belongs to trip k of
// `tables.trips`.
void SaveTripTimes(const BatteryTables& tables, std::vector<float>& departures, std::vector<float>& arrivals) {
  departures.clear(), arrivals.clear();
  for (const auto& trip : tables.trips) {
    departures.push_back(trip->GetDeparture());
    arrivals.push_back(trip->GetArrival());
  }
}

void AdjustTripTimes(const BatteryTables& tables, std::span<const float> excess, std::vector<float>& departures,
                     std::vector<float>& arrivals) {
  const int buses = tables.EBusCount();
  // Stops at the shorter of `excess` and the charger counts `kPi`.
  for (size_t k = 0; k < excess.size() && k < tables.periods.kPi.size(); ++k) {
    if (excess[k] == 0) continue;
    // For example, an excess of 0.5 h with `kPi`=2 and 3 e-buses gives a divisor of 2 and a=0.25.
    // Departures at the period start move 0.25 h later, and arrivals there move 0.25 h earlier.
    const int divisor = std::min(tables.periods.kPi[k], buses);
    if (divisor <= 0) continue;  // no charger or no e-bus: nothing to spread
    const float a = excess[k] / static_cast<float>(divisor);
    // Trip times are clock hours, so the period bound is shifted before the match within 0.001 h.
    const float t = tables.periods.t[k] + tables.periods.shift;
    for (float& d : departures) {
      if (std::fabs(static_cast<double>(d) - t) <= 0.001) d += a;
    }
    for (float& v : arrivals) {
      if (std::fabs(static_cast<double>(v) - t) <= 0.001) v -= a;
    }
  }
}

}  // namespace battplan
