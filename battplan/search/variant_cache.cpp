/*
 * Keeps each variant's result in an ordered map keyed by station type, power level and choice,
 * plus a map from station type and power level to its cheapest stored entry. That pointer stays
 * valid because map nodes never move, and only the entry it points to holds the whole solve.
 */
#include "battplan/search/variant_cache.h"

namespace battplan {

void TVariantCache::Clear() {
  results_.clear();
  cheapest_.clear();
}

const TVariantResult* TVariantCache::Find(int station, int level, std::span<const int32_t> choice) const {
  const auto it = results_.find(Key{station, level, {choice.begin(), choice.end()}});
  return it == results_.end() ? nullptr : &it->second;
}

void TVariantCache::Store(int station, int level, std::span<const int32_t> choice, TVariantResult result,
                          std::shared_ptr<const TSolvedModel> solved) {
  auto [it, inserted] = results_.insert_or_assign(Key{station, level, {choice.begin(), choice.end()}}, std::move(result));
  TVariantResult& stored = it->second;
  // Cleared first, so any solve the caller left in the result is dropped unless this entry becomes
  // the cheapest.
  stored.solved = nullptr;
  // As the variant search values a variant: unsolved below one charger or at FLT_MAX.
  if (stored.result < 1 || !solved || !(static_cast<float>(stored.value) < FLT_MAX)) return;
  TVariantResult*& cheapest = cheapest_[{station, level}];
  // A later variant must be strictly cheaper in single precision to take over; on a tie the
  // earlier entry keeps its solve.
  if (cheapest && !(static_cast<float>(stored.value) < static_cast<float>(cheapest->value))) return;
  if (cheapest) cheapest->solved = nullptr;
  stored.solved = std::move(solved);
  cheapest = &stored;
}

}  // namespace battplan
