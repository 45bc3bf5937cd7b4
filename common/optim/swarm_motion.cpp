/*
 * Provides the per-coordinate moves of the swarms: random first positions and velocities, the
 * inertia-and-pull velocity update, moving and clamping, the diagonal sweep and LP-tau positions.
 * It also provides the box and LP-tau range checks used before a run. Each function that draws
 * numbers uses its own local platform::RandomRun and reads bounds at the same index as the target.
 */
#include "common/optim/swarm_motion.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "common/optim/lptau.h"
#include "platform/random.h"

namespace common {
namespace {

// condition ? a : b through the bits, which the compiler cannot turn back into a branch.
float Select(bool condition, float a, float b) {
  // True gives an all-ones mask that keeps a's bits; false gives zero and keeps b's.
  const uint32_t mask = 0u - static_cast<uint32_t>(condition);
  return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}

}  // namespace

int WholeRange(float range) {
  if (!(range > 0.0f)) return 0;  // also NaN
  if (range >= static_cast<float>(INT_MAX)) return INT_MAX;
  // Truncates, so a range of 3.7 gives 3. Non-positive and NaN ranges give 0, and huge ranges give
  // INT_MAX.
  return static_cast<int>(range);
}

void DrawPosition(std::span<float> x, std::span<const float> minVal, std::span<const float> maxVal,
                  const RandomFraction& fraction, bool integer) {
  platform::RandomRun run;
  for (size_t j = 0; j < x.size(); ++j) {
    const float range = maxVal[j] - minVal[j];
    if (integer) {
      const int n = WholeRange(range);
      // The result stays between minVal and minVal + n - 1. With range 3.7 the offsets are 0, 1
      // and 2, so the upper bound is not drawn.
      x[j] = n > 0 ? minVal[j] + static_cast<float>(run.Rand() % n) : minVal[j];
    } else {
      x[j] = minVal[j] + range * fraction.Draw(run);
    }
  }
}

void DrawFirstVelocity(std::span<float> v, std::span<const float> minVal, std::span<const float> maxVal,
                       const RandomFraction& fraction, bool integer) {
  platform::RandomRun run;
  for (size_t j = 0; j < v.size(); ++j) {
    const float range = maxVal[j] - minVal[j];
    if (integer) {
      const int n = WholeRange(range);
      // With range 4 the whole-number velocities are -4, -2, 0 and 2, centred on zero.
      v[j] = (n > 0 ? 2.0f * static_cast<float>(run.Rand() % n) : 0.0f) - range;
    } else {
      // If the fraction lies in [0, 1), as the (rand % R) / R draw does, the velocity lies in
      // [-range, range).
      v[j] = fraction.Draw(run) * 2.0f * range - range;
    }
  }
}

void UpdateVelocity(std::span<float> v, std::span<const float> x, std::span<const float> best,
                    std::span<const float> guide, float w, float fiP, float fiG, const RandomFraction& fraction,
                    bool integer) {
  platform::RandomRun run;
  const RandomFraction r = fraction;  // a local copy stays in registers: stores to v cannot change it
  for (size_t j = 0; j < v.size(); ++j) {
    const float r1 = r.Draw(run);
    const float r2 = r.Draw(run);
    const float next = fiP * r1 * (best[j] - x[j]) + w * v[j] + fiG * r2 * (guide[j] - x[j]);
    if (!integer) {
      v[j] = next;
      continue;
    }
    // Whole-number steps: the three terms' weights decide between standing still,
    // rounding down and rounding up.
    const float r3 = r.Draw(run);
    const float sum = w + fiP * r1 + fiG * r2;
    if (sum == 0.0f) {
      // When all three weights are zero there is no basis for the choice, so the velocity is
      // rounded to nearest.
      v[j] = std::nearbyint(next);
      continue;
    }
    // Selects rather than branches: the choice is random, so a branch would mispredict.
    const float rounded = Select(r3 <= (w + fiP * r1) / sum, std::floor(next), std::ceil(next));
    // For example, with w 0.5, fiP*r1 0.3 and fiG*r2 0.2, r3 = 0.4 stands still, 0.6 rounds down
    // and 0.9 rounds up.
    v[j] = Select(r3 < w / sum, 0.0f, rounded);
  }
}

void MovePosition(std::span<float> x, std::span<const float> v, std::span<const float> minVal,
                  std::span<const float> maxVal, int viol) {
  for (size_t j = 0; j < x.size(); ++j) {
    x[j] += v[j];
    // With viol 0 a position may leave the box; MayEvaluate then skips it in mode 0.
    if (viol > 0) {
      if (x[j] < minVal[j]) x[j] = minVal[j];
      if (x[j] > maxVal[j]) x[j] = maxVal[j];
    }
  }
}

bool IsInsideBox(std::span<const float> x, std::span<const float> minVal, std::span<const float> maxVal) {
  for (size_t j = 0; j < x.size(); ++j) {
    // Both bounds are inclusive, so a coordinate equal to a bound is inside.
    if (x[j] < minVal[j] || x[j] > maxVal[j]) return false;
  }
  return true;
}

void SweepPosition(std::span<float> x, std::span<const float> minVal, std::span<const float> maxVal, int t,
                   int numberIterations) {
  for (size_t j = 0; j < x.size(); ++j) {
    // A non-positive iteration count would divide by zero, so every coordinate is placed at the
    // lower bound instead.
    x[j] = numberIterations > 0
               ? minVal[j] + static_cast<float>(t) * (maxVal[j] - minVal[j]) / static_cast<float>(numberIterations)
               : minVal[j];
  }
}

void LpTauPosition(std::span<float> x, const TLPTposl& points, int pointIndex) {
  for (size_t j = 0; j < x.size(); ++j) x[j] = points.GetScaled(pointIndex, static_cast<int>(j));
}

bool CheckBox(std::span<const float> minVal, std::span<const float> maxVal, std::FILE* file) {
  bool valid = true;
  for (size_t j = 0; j < minVal.size() && j < maxVal.size(); ++j) {
    const bool finite = std::isfinite(minVal[j]) && std::isfinite(maxVal[j]);
    // The tolerance accepts a minimum slightly above the maximum: min 1.00005 with max 1 passes. A
    // non-finite bound always fails.
    if (finite && minVal[j] <= maxVal[j] + 0.0001f) continue;
    valid = false;
    if (file) {
      // Coordinates are reported counting from 1.
      std::fprintf(file, "Error in %d range [%g,%g]\n", static_cast<int>(j) + 1, minVal[j], maxVal[j]);
      std::fflush(file);
    }
  }
  return valid;
}

bool CheckLpTauRange(int dimension, int numberIterations, std::FILE* file) {
  bool valid = true;
  if (dimension > TLPTposl::kMaxDimension) {
    valid = false;
    if (file) {
      std::fprintf(file, "Error: LP-tau points have at most %d coordinates, dimension=%d\n", TLPTposl::kMaxDimension,
                   dimension);
    }
  }
  if (numberIterations > TLPTposl::kMaxPointNumber - 1) {
    valid = false;
    if (file) {
      std::fprintf(file, "Error: LP-tau points allow at most %d iterations, numberIterations=%d\n",
                   TLPTposl::kMaxPointNumber - 1, numberIterations);
    }
  }
  // Both limits are reported before the single flush.
  if (!valid && file) std::fflush(file);
  return valid;
}

}  // namespace common
