#include "battplan/solve/charger_bounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "lp_solve_probl.h"

namespace battplan {
namespace {

constexpr double kUnknown = -std::numeric_limits<double>::infinity();

// Room for the solver's tolerances: a cutoff is raised, and a bound lowered, by this much.
double Margin(double threshold) { return 1e-6 * std::max(1.0, std::fabs(threshold)); }

}  // namespace

float StationCost(int k, float stationYear) { return static_cast<float>(k) * stationYear / 365.0f; }

void TChargerBounds::Reset(int mMax) {
  bound_.assign(static_cast<size_t>(std::max(mMax, 0)) + 1, kUnknown);
  infeasibleUpTo_ = 0;
}

void TChargerBounds::Record(int m, int status, double bound, double cutoff) {
  if (m < 0 || static_cast<size_t>(m) >= bound_.size()) return;
  double& b = bound_[static_cast<size_t>(m)];
  if (status == LP_SOLVED) b = std::max(b, bound);
  else if (status == LP_INFEASIBLE) infeasibleUpTo_ = std::max(infeasibleUpTo_, m);
  else if (status == LP_CUTOFF && !std::isnan(cutoff)) b = std::max(b, cutoff - Margin(cutoff));
}

double TChargerBounds::Cutoff(int m, double threshold, double constant, float stationYear) const {
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (!(threshold < FLT_MAX) || m < 1 || static_cast<size_t>(m) >= bound_.size()) return none;
  const double margin = Margin(threshold);
  // The bound of f(k) for k < m: the largest bound of any count from k up (f never rises).
  double suffix = kUnknown;
  for (size_t b = static_cast<size_t>(m); b < bound_.size(); ++b) suffix = std::max(suffix, bound_[b]);
  for (int k = m - 1; k > infeasibleUpTo_; --k) {
    suffix = std::max(suffix, bound_[static_cast<size_t>(k)]);
    if (suffix == kUnknown) return none;
    // Equal to the threshold within the solver's tolerance is no win: the solution at k that
    // gave the threshold is usually this very one.
    if (suffix + constant + StationCost(k, stationYear) < threshold - margin) return none;
  }
  return threshold - constant - StationCost(m, stationYear) + margin;
}

bool TChargerBounds::NothingBelow(int m, double cutoff) const {
  if (std::isnan(cutoff) || m < 0 || static_cast<size_t>(m) >= bound_.size()) return false;
  double bound = kUnknown;
  for (size_t b = static_cast<size_t>(m); b < bound_.size(); ++b) bound = std::max(bound, bound_[b]);
  // The same room for the solver's tolerances as a cutoff gets: a solve could only find a
  // solution below the cutoff by a numerical error larger than this.
  return bound != kUnknown && bound >= cutoff + Margin(cutoff);
}

}  // namespace battplan
