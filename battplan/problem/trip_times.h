#pragma once
// The trip times that the excess charging time of a relaxed model moves (the third relaxation
// of a variant): saved from the trips, moved, and put back with TProblem::RestoreTripTimes.
#include <span>
#include <vector>

namespace battplan {

struct BatteryTables;

// Every trip's departure and arrival, in trip order.
void SaveTripTimes(const BatteryTables& tables, std::vector<float>& departures, std::vector<float>& arrivals);

// For each period with excess charging time (hours): the excess over min(K_Pi, e-buses) moves
// the departures at the period's start later and the arrivals there earlier. Changes the two
// lists only.
void AdjustTripTimes(const BatteryTables& tables, std::span<const float> excess, std::vector<float>& departures,
                     std::vector<float>& arrivals);

}  // namespace battplan
