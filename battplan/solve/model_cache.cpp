#include "battplan/solve/model_cache.h"

#include <utility>

namespace battplan {

const TSolverAnswer* TModelCache::Find(int station, std::span<const int32_t> choice,
                                       std::span<const double> capacity) const {
  const auto it = answers_.find(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}});
  return it == answers_.end() ? nullptr : &it->second;
}

void TModelCache::Store(int station, std::span<const int32_t> choice, std::span<const double> capacity,
                        TSolverAnswer answer) {
  answers_.insert_or_assign(Key{station, {choice.begin(), choice.end()}, {capacity.begin(), capacity.end()}},
                            std::move(answer));
}

}  // namespace battplan
