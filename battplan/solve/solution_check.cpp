// The chargers a solution uses, and its check against the discharge curves.
#include "battplan/solve/solution_check.h"

#include <algorithm>
#include <cmath>

#include "battplan/problem/battery_tables.h"
#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"

namespace battplan {
namespace {

constexpr double kCeilingTolerance = 1e-6;  // solver round-off at a tight capacity row

}  // namespace

int ChargersNeeded(const ModelLayout& layout, const BatteryTables& tables, std::span<const double> x, int m,
                   std::FILE* file) {
  const int n = tables.EBusCount();
  const ChargingPeriods& periods = tables.periods;
  double busiest = 0;
  for (int k = 0; k < layout.periods; ++k) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += x[static_cast<size_t>(layout.Delta(i, k))];
    const double len = static_cast<double>(periods.t[static_cast<size_t>(k) + 1]) - periods.t[static_cast<size_t>(k)];
    if (file) {
      std::fprintf(file, "Total charging time=%g Available charging time=%g\n", sum,
                   std::min(periods.kPi[static_cast<size_t>(k)], m) * len);
      // The period's column of the `delta` block: one value per e-bus.
      common::PrintMasStep(file, x.data(), 'd', k, layout.periods + 1, n, common::TitledMas("d_col"));
    }
    if (len > 0) busiest = std::max(busiest, sum / len);
  }
  const int needed = static_cast<int>(std::ceil(busiest - kCeilingTolerance));
  return std::max(0, std::min(m, needed));
}

bool CheckSolution(const ModelLayout& layout, const BatteryTables& tables, std::span<const double> x) {
  for (int i = 0; i < tables.EBusCount(); ++i) {
    const TEBus& e = *tables.ebuses[static_cast<size_t>(i)];
    const TBattery& battery = *tables.batteries[static_cast<size_t>(e.GetChosenBattery())];
    const double tolerance = 1e-4 * std::max(1.0f, battery.GetSmax());
    for (int j = 0; j < layout.trips[static_cast<size_t>(i)]; ++j) {
      const TLinearPieceWiseFunction* f = e.Function(e.GetChosenPosition(), j);
      if (!f) return false;
      // A value a solver tolerance outside the domain is taken at the domain's end.
      double before = x[static_cast<size_t>(layout.SocBefore(i, j))];
      if (before < f->A().front() && f->A().front() - before <= tolerance) before = f->A().front();
      if (before > f->B().back() && before - f->B().back() <= tolerance) before = f->B().back();
      float after = 0;
      if (!f->Value(static_cast<float>(before), after)) return false;
      if (std::fabs(after - x[static_cast<size_t>(layout.SocAfter(i, j))]) > tolerance) return false;
    }
  }
  return true;
}

}  // namespace battplan
