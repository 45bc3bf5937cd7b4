#pragma once
// What the solves of one variant prove about its charger counts, so that a solve whose result
// only competes on cost can be told to look for nothing that cannot win.
#include <vector>

namespace battplan {

class TChargerBounds {
 public:
  // A variant whose counts run from 1 to mMax.
  void Reset(int mMax);
  // A solve at count m: its solver status (lp_solve_probl.h), its best bound (with a solution)
  // and the cutoff it was given (NaN: none).
  void Record(int m, int status, double bound, double cutoff);
  // The objective cutoff for a solve at count m whose solution is kept only when its daily
  // cost (objective + `constant` + the stations it needs) is below `threshold`; NaN when no
  // safe cutoff exists. `stationYear`: capital and operating cost of one station.
  //
  // Why it is safe: the objective f(m) of the model cannot rise with m, and a solution at m
  // that needs k < m chargers is feasible at k, so f(k) = f(m). Such a solution costs at least
  // the bound of f(k) (or of any larger count tried) plus k stations; when that cannot beat the
  // threshold for any k from the first count not proven infeasible up to m - 1, a winning
  // solution needs all m stations and must have f < threshold - constant - m stations.
  double Cutoff(int m, double threshold, double constant, float stationYear) const;
  // Whether what is known already proves that the model at count m has no solution below
  // `cutoff`: f(m) is at least the bound of any count from m up (f never rises with m), and
  // a solve asked for nothing below a cutoff under that bound can only answer LP_CUTOFF.
  bool NothingBelow(int m, double cutoff) const;

 private:
  std::vector<double> bound_;  // per count: a lower bound of the optimum, -inf when unknown
  int infeasibleUpTo_ = 0;     // the largest count proven infeasible
};

// The daily cost of k stations, computed as the solve computes it (single precision).
float StationCost(int k, float stationYear);

}  // namespace battplan
