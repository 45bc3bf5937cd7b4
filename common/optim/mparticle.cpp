/*
 * Implements MParticle on one flat buffer. Init lays it out as three dimension-length blocks
 * followed by two function-length blocks, and each setter copies into one block's span. UpdateBest
 * stores the latest objectives and, when compareRnd prefers them, copies them and the current
 * position into the best blocks.
 */
#include "common/optim/mparticle.h"

#include <algorithm>

namespace common {
namespace {
// Copies the shorter length: 2 values into a 3-value block leave the third unchanged.
void CopyIn(std::span<const float> from, std::span<float> to) {
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}
}  // namespace

void MParticle::Init(int dimension, int functions, float start) {
  dimension_ = dimension > 0 ? dimension : 0;
  functions_ = functions > 0 ? functions : 0;
  // With dimension 2 and 3 functions the buffer holds 12 floats; the positions and velocity (first
  // 6) are 0, and the objective blocks (last 6) get `start`.
  store_.assign(3 * Dim() + 2 * Fun(), 0.0f);
  std::fill(store_.begin() + static_cast<std::ptrdiff_t>(3 * Dim()), store_.end(), start);
}

void MParticle::SetPosition(std::span<const float> x) { CopyIn(x, GetPosition()); }
void MParticle::SetBestPosition(std::span<const float> x) { CopyIn(x, GetBestPosition()); }
void MParticle::SetVelocity(std::span<const float> v) { CopyIn(v, GetVelocity()); }

void MParticle::SetState(std::span<const float> position, std::span<const float> objectives) {
  CopyIn(position, GetPosition());
  CopyIn(objectives, GetObjectives());
}

// Only the position and the current objectives move; velocity and the best blocks stay as they
// were.
bool MParticle::CopyTo(MParticle& other) const {
  if (other.dimension_ != dimension_ || other.functions_ != functions_) return false;
  other.SetState(GetPosition(), GetObjectives());
  return true;
}

bool MParticle::CopyFrom(const MParticle& other) { return other.CopyTo(*this); }

void MParticle::UpdateBest(void* data, std::span<const float> objectives, ParetoCompareFn compareRnd) {
  CopyIn(objectives, GetObjectives());
  if (!compareRnd) return;
  // The best vector comes first and the new one second, with no slot indices (-1, -1).
  if (compareRnd(data, GetBestObjectives().data(), GetObjectives().data(), -1, -1, functions_) == 0) {
    CopyIn(GetObjectives(), GetBestObjectives());
    CopyIn(GetPosition(), GetBestPosition());
  }
}

}  // namespace common
