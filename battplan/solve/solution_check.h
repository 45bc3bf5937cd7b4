#pragma once
// What a solution of the charging model says about itself: the chargers it uses, and whether
// it keeps to the discharge curves of the chosen batteries.
#include <cstdio>
#include <span>

#include "battplan/solve/charging_model.h"

namespace battplan {

struct BatteryTables;

// The chargers that the solution uses: min(m, the ceiling of the busiest period's charging
// time over its length). With a stream, each period's charging and available time and its
// column of `delta` values, one per e-bus (title "d_col").
int ChargersNeeded(const ModelLayout& layout, const BatteryTables& tables, std::span<const double> x, int m,
                   std::FILE* file = nullptr);

// Every trip's SOC after it lies on its discharge curve at the SOC before it, within the
// battery's tolerance (on the e-buses' chosen batteries).
bool CheckSolution(const ModelLayout& layout, const BatteryTables& tables, std::span<const double> x);

}  // namespace battplan
