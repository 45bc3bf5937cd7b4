/*
 * Keeps a particle's position, velocity and best position in one store and tracks its personal
 * best. SetValue should follow the evaluation of the current position, because it copies that
 * position as the new best.
 */
#include "common/optim/particle.h"

#include <algorithm>

namespace common {
namespace {
// Copies only as many values as both spans hold, so a short source leaves the tail of the target
// unchanged.
void CopyIn(std::span<const float> from, std::span<float> to) {
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}
}  // namespace

void Particle::Init(int dimension, float start) {
  dimension_ = dimension > 0 ? dimension : 0;
  store_.assign(3 * Size(), 0.0f);
  value_ = start;
  bestValue_ = start;
}

void Particle::SetPosition(std::span<const float> x) { CopyIn(x, GetPosition()); }
void Particle::SetBestPosition(std::span<const float> x) { CopyIn(x, GetBestPosition()); }
void Particle::SetVelocity(std::span<const float> v) { CopyIn(v, GetVelocity()); }

void Particle::SetValue(float v, bool minimise) {
  value_ = v;
  // The comparison is strict, so an equal value keeps the earlier best position.
  if (minimise ? v < bestValue_ : v > bestValue_) {
    bestValue_ = v;
    CopyIn(GetPosition(), GetBestPosition());
  }
}

}  // namespace common
