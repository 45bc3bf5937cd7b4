#pragma once
// The results of the battery variants solved in one run, so that a variant asked for again
// (the swarm draws the same choices many times) is answered without a second solve.
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace battplan {

struct TSolvedModel;

// One charger count tried for a variant: the chargers its solution needs (SolveLP's result)
// and the daily cost of that solve (DBL_MAX when it was not solved or failed the check).
struct TChargerTry {
  int m = 0;
  int k = 0;
  double value = DBL_MAX;
};

// What one variant's solve gave: SolveVariant's result, the variant's best daily cost and
// chargers, and every count tried.
struct TVariantResult {
  int result = 0;
  double value = DBL_MAX;
  int chargers = -1;
  std::vector<TChargerTry> tries;
  // The whole best solve (solution, model, periods): kept only for the cheapest variant of
  // its station type and power level, which is the one a search may ask to make current.
  std::shared_ptr<const TSolvedModel> solved;
};

class TVariantCache {
 public:
  void Clear();
  // The result of the choice at the station type and power level; null when never solved.
  const TVariantResult* Find(int station, int level, std::span<const int32_t> choice) const;
  // Stores a variant's result. The whole solve is kept when the variant is the cheapest of its
  // station type and power level so far among those with at least one charger, compared as
  // the swarm compares (single precision, the first of equal costs stays); the one it
  // replaces gives its solve up.
  void Store(int station, int level, std::span<const int32_t> choice, TVariantResult result,
             std::shared_ptr<const TSolvedModel> solved);
  size_t Size() const { return results_.size(); }

 private:
  struct Key {
    int station, level;
    std::vector<int32_t> choice;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, TVariantResult> results_;
  std::map<std::pair<int, int>, TVariantResult*> cheapest_;  // per station type and power level
};

}  // namespace battplan
