#include "battplan/solve/model_cache.h"

#include <utility>

#include "lp_solve_probl.h"

namespace battplan {

const TSolverAnswer* TModelCache::Find(int station, std::span<const int32_t> choice,
                                       std::span<const double> capacity, double cutoff) const {
  const auto it = answers_.find(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}});
  if (it == answers_.end()) return nullptr;
  if (it->second.status == LP_CUTOFF && !(cutoff <= it->second.cutoff)) return nullptr;
  return &it->second;
}

void TModelCache::Store(int station, std::span<const int32_t> choice, std::span<const double> capacity,
                        TSolverAnswer answer) {
  // A full answer is never replaced by one under a cutoff.
  if (answer.status == LP_CUTOFF) {
    const auto it = answers_.find(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}});
    if (it != answers_.end() && (it->second.status != LP_CUTOFF || it->second.cutoff >= answer.cutoff)) return;
  }
  answers_.insert_or_assign(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}},
                            std::move(answer));
}

}  // namespace battplan
