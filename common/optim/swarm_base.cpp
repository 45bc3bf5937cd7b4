/*
 * Holds the machinery shared by both swarm kinds: settings, box, clock, initial points and
 * particle moves. A run calls StartRun, then EvaluateInitialPoints, then StartIterations, then
 * IterateParticles repeatedly. Each iteration evaluates every particle, then CountIteration reads
 * the clock and stagnation, CheckpointPosition may hand out a copy, and UpdateVelocities (mode 0)
 * and UpdatePositions move the particles. The explicit instantiations at the end compile the
 * template for both particle types.
 */
#include "common/optim/swarm_base.h"

#include <algorithm>

#include "common/optim/swarm_texts.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace common {
namespace {

// A negative count becomes 0, so the vectors below are never given a huge size.
size_t Count(int n) { return static_cast<size_t>(std::max(n, 0)); }

// The bounds always have dimension entries. A short input is padded with 0 and a long one is cut.
std::vector<float> CopyBounds(std::span<const float> from, int dimension) {
  std::vector<float> to(Count(dimension), 0.0f);
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  return to;
}

}  // namespace

template <class ParticleT>
SwarmBase<ParticleT>::SwarmBase(int dimension, std::span<const float> minVal, std::span<const float> maxVal,
                                void* data, const SwarmOptions& o)
    : data_(data),
      dimension_(dimension),
      numberParticles_(o.particles),
      numberIterations_(o.iterations),
      iterationsPerCall_(o.iterationsPerCall),
      breakCount_(o.breakCount == 0 ? o.iterations : o.breakCount),
      minVal_(CopyBounds(minVal, dimension)),
      maxVal_(CopyBounds(maxVal, dimension)),
      guide_(minVal_.size(), 0.0f),
      work_(minVal_.size(), 0.0f),
      particles_(Count(o.particles)),
      w_(o.w),
      fiP_(o.fiP),
      fiG_(o.fiG),
      maxValue_(o.maxValue),
      maxTime_(o.maxTime),
      checkpointInterval_(o.checkpointInterval),
      clock_(&platform::NowMs),
      startTime_(clock_()),
      lastClock_(startTime_),
      viol_(o.viol),
      novel_(o.novel),
      seed_(o.seed),
      srnd_(o.srnd),
      resolution_(o.resolution),
      fraction_(o.resolution),
      opt_(o.opt) {
  // The point set exists only in mode 2 with a positive dimension. Mode 2 code dereferences it, so
  // callers check IsValidSearch first.
  if (novel_ == 2 && dimension_ > 0) pointSet_ = std::make_unique<TLPTposl>(0, dimension_, minVal_, maxVal_);
}

template <class ParticleT>
SwarmBase<ParticleT>::~SwarmBase() = default;

template <class ParticleT>
void SwarmBase<ParticleT>::SetClock(ClockFn clock) {
  // A null clock falls back to platform::NowMs. The start time is re-read, so max_time and
  // checkpoints count from this call.
  clock_ = clock ? clock : &platform::NowMs;
  startTime_ = clock_();
  lastClock_ = startTime_;
  // Forces the next CountIteration to recompute the elapsed seconds even if the new clock reads
  // the same value.
  elapsedKnown_ = false;
}

template <class ParticleT>
bool SwarmBase<ParticleT>::IsValidSearch(std::FILE* file) const {
  // These two failures return without a message. The bound and LP-tau checks report every problem,
  // not just the first.
  if (dimension_ < 1 || numberParticles_ < 1) return false;
  bool valid = CheckBox(minVal_, maxVal_, file);
  if (novel_ == 2 && !CheckLpTauRange(dimension_, numberIterations_, file)) valid = false;
  return valid;
}

template <class ParticleT>
ParticleT* SwarmBase<ParticleT>::StoreInitPositions(std::span<const float> points, int count) {
  if (dimension_ < 1 || count <= 0 || points.empty()) {
    posInit_.clear();
    npInit_ = 0;
    return nullptr;
  }
  // Only whole points that the array really holds.
  npInit_ = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), points.size() / minVal_.size()));
  // For example, count 5 with 7 floats of dimension 2 keeps min(5, 3) = 3 points, which is 6
  // floats; the last float is dropped.
  posInit_.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(npInit_ * minVal_.size()));
  // A span shorter than one point gives 0 points but still keeps an existing initial-point
  // particle.
  if (npInit_ <= 0 || initParticle_) return nullptr;
  initParticle_ = std::make_unique<ParticleT>();
  return initParticle_.get();
}

template <class ParticleT>
void SwarmBase<ParticleT>::SetMinVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  minVal_[i] = value;
  // Keeps the mode 2 point set scaled to the changed box.
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

template <class ParticleT>
void SwarmBase<ParticleT>::SetMaxVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  maxVal_[i] = value;
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

template <class ParticleT>
std::span<float> SwarmBase<ParticleT>::CurrentPosition() {
  if (currentParticle_ < 0) return initParticle_ ? initParticle_->GetPosition() : std::span<float>{};
  if (currentParticle_ >= numberParticles_) return {};
  return particles_[currentParticle_].GetPosition();
}

template <class ParticleT>
std::span<const float> SwarmBase<ParticleT>::GetParticleBestPosition(int i) const {
  if (i < 0 || i >= numberParticles_) return {};
  return particles_[i].GetBestPosition();
}

template <class ParticleT>
void SwarmBase<ParticleT>::StartRun() {
  // The generator is reseeded at every Run, so the same Seed gives the same random sequence from
  // here on.
  platform::Srand(static_cast<uint32_t>(seed_));
  firstVelocity_ = true;
  feasible_ = 0;
  stop_ = false;
  lastCheckpoint_ = 0;
}

template <class ParticleT>
void SwarmBase<ParticleT>::StartIterations() {
  // With srnd, mode 1 starts from seed 1, so the first positions do not depend on Seed.
  if (novel_ == 1 && srnd_) platform::Srand(1);
  for (ParticleT& p : particles_) {
    const std::span<float> x = p.GetPosition();
    switch (novel_) {
      case 2:
        LpTauPosition(x, *pointSet_, 1);
        break;
      case 3:
        // Mode 3 starts every particle at the lower corner; the sweep moves along the diagonal
        // from there.
        std::copy(minVal_.begin(), minVal_.end(), x.begin());
        break;
      default:
        DrawPosition(x, minVal_, maxVal_, fraction_, integer_);
        break;
    }
    // Each particle's best position starts at its first position. Its best value is left as set by
    // Init.
    p.SetBestPosition(x);
  }
  iteration_ = 0;
  stagnation_ = 0;
}

template <class ParticleT>
bool SwarmBase<ParticleT>::CountIteration(bool improved) {
  ++iteration_;
  // Any improved iteration resets the count, so the break count measures consecutive unimproved
  // iterations.
  stagnation_ = improved ? 0 : stagnation_ + 1;
  const int64_t now = clock_();
  // A coarse clock mostly reads the same as after the last iteration: the division that
  // turns it into seconds is then already done.
  if (now != lastClock_ || !elapsedKnown_) {
    elapsed_ = static_cast<float>(static_cast<double>(now - startTime_) / 1000.0);
    elapsedKnown_ = true;
  }
  lastClock_ = now;
  iterationsRun_ = iteration_;
  // True ends the loop before the checkpoint and the moves. Finished then reports the same elapsed
  // test.
  return elapsed_ > maxTime_;
}

template <class ParticleT>
bool SwarmBase<ParticleT>::Finished() const {
  return iteration_ >= numberIterations_ || elapsed_ > maxTime_ || stop_ || stagnation_ >= breakCount_;
}

template <class ParticleT>
float* SwarmBase<ParticleT>::CheckpointPosition() {
  // For example, with interval 600 and 1250 s elapsed, k is 2. If the last checkpoint was 0, this
  // one is due and the next comes once 1800 s have passed.
  if (!(maxTime_ > 600.0f && checkpointInterval_ >= 600.0f)) return nullptr;
  const int k = static_cast<int>(elapsed_ / checkpointInterval_);
  if (k <= lastCheckpoint_) return nullptr;
  lastCheckpoint_ = k;
  const ParticleT& last =
      lastEvaluated_ < 0 && initParticle_ ? *initParticle_ : particles_[static_cast<size_t>(std::max(lastEvaluated_, 0))];
  std::copy(last.GetPosition().begin(), last.GetPosition().end(), work_.begin());
  return work_.data();
}

template <class ParticleT>
void SwarmBase<ParticleT>::UpdateVelocities() {
  for (ParticleT& p : particles_) {
    // StartRun sets this flag, so each Run's first update draws random velocities before the
    // inertia formula applies.
    if (firstVelocity_) {
      DrawFirstVelocity(p.GetVelocity(), minVal_, maxVal_, fraction_, integer_);
    } else {
      UpdateVelocity(p.GetVelocity(), p.GetPosition(), p.GetBestPosition(), guide_, w_, fiP_, fiG_, fraction_,
                     integer_);
    }
  }
  firstVelocity_ = false;
}

template <class ParticleT>
void SwarmBase<ParticleT>::UpdatePositions(int t) {
  switch (novel_) {
    case 0:
      for (ParticleT& p : particles_) MovePosition(p.GetPosition(), p.GetVelocity(), minVal_, maxVal_, viol_);
      break;
    case 1:
      // Seeding with t + 1 makes mode 1's points at iteration t depend only on t.
      if (srnd_) platform::Srand(static_cast<uint32_t>(t + 1));
      // Later mode 1 draws ignore the integer flag, which only shapes the first positions.
      for (ParticleT& p : particles_) DrawPosition(p.GetPosition(), minVal_, maxVal_, fraction_, false);
      break;
    case 2:
      // UpdatePositions runs after CountIteration, so the second evaluation uses point 2 and
      // iteration t's evaluation uses point t + 1.
      for (ParticleT& p : particles_) LpTauPosition(p.GetPosition(), *pointSet_, t + 1);
      break;
    case 3:
      // For example, bounds 0 and 10 with 5 iterations give evaluated positions 0, 2, 4, 6 and 8.
      for (ParticleT& p : particles_) SweepPosition(p.GetPosition(), minVal_, maxVal_, t, numberIterations_);
      break;
    default:
      break;
  }
}

template <class ParticleT>
void SwarmBase<ParticleT>::PrintBounds(std::FILE* file) const {
  for (size_t i = 0; i < minVal_.size(); ++i) {
    std::fprintf(file, "i=%d minVal[i]=%g maxVal[i]=%g\n", static_cast<int>(i), minVal_[i], maxVal_[i]);
  }
  std::fflush(file);
}

template <class ParticleT>
void SwarmBase<ParticleT>::PrintVector(std::FILE* file, std::span<const float> v) {
  // Each value is followed by a space, and no newline is written; callers add it.
  for (float x : v) std::fprintf(file, "%g ", x);
}

template <class ParticleT>
void SwarmBase<ParticleT>::PrintEndOfOptimisation(std::FILE* file) {
  std::fputs(swarm_text::kEndOfOptimisation, file);
  std::fflush(file);
}

// The template is defined in this file, so both particle types are compiled here to match the
// extern declarations.
template class SwarmBase<Particle>;
template class SwarmBase<MParticle>;

}  // namespace common
