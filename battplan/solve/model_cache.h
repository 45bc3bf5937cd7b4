#pragma once
// The solver's answers for the plain models of one run. The model of a battery choice at a
// station type depends on the power level only through the right sides of its capacity rows,
// which are the same at two levels whenever min(K_Pi[k], m) is; such a model is solved once.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace battplan {

// What LPSolveProbl returned for a model.
struct TSolverAnswer {
  int status = 0;
  std::vector<double> x;
  double objval = 0, bestobjval = 0, gap = 0;
  double cutoff = 0;  // with LP_CUTOFF: nothing lies below it
};

class TModelCache {
 public:
  void Clear() { answers_.clear(); }
  // The answer for the plain model of `choice` at `station` with these capacity right sides.
  // An answer that only says "nothing below its cutoff" serves a solve whose own cutoff
  // (NaN: none) is not above it.
  const TSolverAnswer* Find(int station, std::span<const int32_t> choice, std::span<const double> capacity,
                            double cutoff) const;
  // An answer found for a looser model of the same choice at the same station (every capacity
  // right side at least as large, the rest equal) that holds for this one as well: infeasible
  // there is infeasible here, and nothing below a cutoff there is nothing below it here (for a
  // solve whose own cutoff is not above it). Null when none is known.
  const TSolverAnswer* FindLooser(int station, std::span<const int32_t> choice, std::span<const double> capacity,
                                  double cutoff) const;
  void Store(int station, std::span<const int32_t> choice, std::span<const double> capacity, TSolverAnswer answer);
  size_t Size() const { return answers_.size(); }

 private:
  struct Key {
    int station;
    std::vector<int32_t> choice;
    std::vector<double> capacity;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, TSolverAnswer> answers_;
};

}  // namespace battplan
