/*
 * Looks up and stores solver answers in a map keyed by station, battery choice and capacity right
 * sides. Find needs the exact key. FindLooser walks the keys of the same station and choice, which
 * the map's ordering keeps adjacent, looking for one whose every capacity is at least as large.
 * Store keeps the more informative answer for each key.
 */
#include "battplan/solve/model_cache.h"

#include <utility>

#include "lp_solve_probl.h"

namespace battplan {

const TSolverAnswer* TModelCache::Find(int station, std::span<const int32_t> choice,
                                       std::span<const double> capacity, double cutoff) const {
  const auto it = answers_.find(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}});
  if (it == answers_.end()) return nullptr;
  // A cutoff answer only says nothing lies below its cutoff, so it serves only a solve whose
  // cutoff is at most that one. A NaN cutoff makes the comparison false, so no cutoff answer
  // serves a solve without a cutoff.
  if (it->second.status == LP_CUTOFF && !(cutoff <= it->second.cutoff)) return nullptr;
  return &it->second;
}

const TSolverAnswer* TModelCache::FindLooser(int station, std::span<const int32_t> choice,
                                             std::span<const double> capacity, double cutoff) const {
  // An empty capacity vector sorts before any other with the same station and choice, so
  // lower_bound lands on the first such key, and the loop ends at the first key with another
  // station or choice.
  const Key first{station, {choice.begin(), choice.end()}, {}};
  for (auto it = answers_.lower_bound(first); it != answers_.end(); ++it) {
    const Key& key = it->first;
    if (key.station != station || key.choice != first.choice) break;
    // Keys of another length, with a different count of periods, are not compared.
    if (key.capacity.size() != capacity.size()) continue;
    bool looser = true;
    for (size_t k = 0; k < capacity.size() && looser; ++k) looser = key.capacity[k] >= capacity[k];
    if (!looser) continue;
    const TSolverAnswer& a = it->second;
    // A solution found there may not fit here, and another one could: only answers without a
    // solution carry over.
    if (a.status == LP_INFEASIBLE) return &a;
    if (a.status == LP_CUTOFF && cutoff <= a.cutoff) return &a;
  }
  return nullptr;
}

void TModelCache::Store(int station, std::span<const int32_t> choice, std::span<const double> capacity,
                        TSolverAnswer answer) {
  // A full answer is never replaced by one under a cutoff.
  if (answer.status == LP_CUTOFF) {
    const auto it = answers_.find(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}});
    // The stored answer stays if it is full, or if it is a cutoff answer at least as high, since
    // it then serves every cutoff the new one would. Example: with 120 stored, a new cutoff of 100
    // is dropped.
    if (it != answers_.end() && (it->second.status != LP_CUTOFF || it->second.cutoff >= answer.cutoff)) return;
  }
  answers_.insert_or_assign(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}},
                            std::move(answer));
}

}  // namespace battplan
