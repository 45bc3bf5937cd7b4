#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include "platform/random.h"

namespace common {

class TLPTposl;

// Moves shared by the single- and multi-objective swarms. Every random number comes from
// the program-wide generator; the order of the draws is part of the behaviour (a seed
// replays a run).

// r(R) = (Rand() % R) / R, a fraction in [0, 1); 0 (and no draw) when R is not positive.
// The swarms draw several fractions per coordinate, so the remainder is taken through a
// multiplier computed once for R (exact for every R and every number Rand gives) instead of
// a division; the fraction is then divided by R as written.
class RandomFraction {
 public:
  explicit RandomFraction(int resolution)
      : resolution_(resolution > 0 ? static_cast<uint32_t>(resolution) : 0),
        multiplier_(resolution_ > 0 ? UINT64_MAX / resolution_ + 1 : 0),
        resolutionF_(static_cast<float>(resolution)) {}

  // From the generator, or from a run of its draws.
  float Draw() const {
    if (resolution_ == 0) return 0.0f;
    return FromDraw(static_cast<uint32_t>(platform::Rand()));
  }
  float Draw(platform::RandomRun& run) const {
    if (resolution_ == 0) return 0.0f;
    return FromDraw(static_cast<uint32_t>(run.Rand()));
  }

 private:
  float FromDraw(uint32_t r) const {
    const uint64_t fraction = multiplier_ * r;  // r / R in 64-bit fixed point, mod 1
    const auto remainder = static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * resolution_) >> 64);
    return static_cast<float>(remainder) / resolutionF_;
  }

  uint32_t resolution_;  // R
  uint64_t multiplier_;  // 2^64 / R, rounded up
  float resolutionF_;  // R as float
};

// The whole part of a range, clamped into int (a huge range never overflows the cast).
int WholeRange(float range);

// Uniform point of the box; with `integer` each coordinate is min + Rand() % n, n the whole
// part of the range (min, and no draw, when n is 0).
void DrawPosition(std::span<float> x, std::span<const float> minVal, std::span<const float> maxVal,
                  const RandomFraction& fraction, bool integer);

// First velocities: r(R) * 2 * range - range, or with `integer` 2 * (Rand() % n) - range.
void DrawFirstVelocity(std::span<float> v, std::span<const float> minVal, std::span<const float> maxVal,
                       const RandomFraction& fraction, bool integer);

// v' = fiP * r1 * (best - x) + w * v + fiG * r2 * (guide - x), r1 and r2 drawn in this
// order per coordinate. With `integer` a third fraction r3 chooses 0 (r3 < w / S), rounding
// down (r3 <= (w + fiP * r1) / S) or up, S = w + fiP * r1 + fiG * r2; when S is 0 the new
// velocity is rounded to the nearest whole number instead.
void UpdateVelocity(std::span<float> v, std::span<const float> x, std::span<const float> best,
                    std::span<const float> guide, float w, float fiP, float fiG, const RandomFraction& fraction,
                    bool integer);

// x' = x + v; with viol > 0 each coordinate is clamped into the box.
void MovePosition(std::span<float> x, std::span<const float> v, std::span<const float> minVal,
                  std::span<const float> maxVal, int viol);

bool IsInsideBox(std::span<const float> x, std::span<const float> minVal, std::span<const float> maxVal);

// Even sweep along the diagonal: min + t * (max - min) / numberIterations (min when there
// are no iterations).
void SweepPosition(std::span<float> x, std::span<const float> minVal, std::span<const float> maxVal, int t,
                   int numberIterations);

// Point `pointIndex` of the LP-tau set (point number pointIndex + 1), scaled into its box.
void LpTauPosition(std::span<float> x, const TLPTposl& points, int pointIndex);

// Every coordinate finite with minVal <= maxVal + 0.0001; each offending coordinate is
// reported into the file, when given, as "Error in %d range [%g,%g]\n" (from 1).
bool CheckBox(std::span<const float> minVal, std::span<const float> maxVal, std::FILE* file);

// Mode 2 takes point number t + 2 after iteration t: the table covers 40 coordinates and
// points up to 65535, so at most 65534 iterations. Reports what exceeds it into the file.
bool CheckLpTauRange(int dimension, int numberIterations, std::FILE* file);

}  // namespace common
