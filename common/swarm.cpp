/*
 * Runs a single-objective search over a box of coordinates, either as a particle swarm or as one
 * of three point-placement schemes chosen by novel_. Run seeds the random generator, evaluates any
 * initial points through a separate particle, places every particle and then calls Iterate, which
 * can be called again to continue iterationsPerCall iterations at a time. Each evaluation goes
 * through Evaluate, which calls the objective and offers the result to SetBestGlobalPosition,
 * where the global best value, position, iteration and particle are set. Iterate keeps iteration_,
 * stagnation_, elapsed_ and stop_, which Finished reads to decide whether the run is over.
 */
#include "common/swarm.h"

#include <algorithm>

#include "common/swarm_motion.h"
#include "common/swarm_texts.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace common {
namespace {

// Pads with 0 or truncates to exactly dimension entries: dimension 3 from {1, 2} gives {1, 2, 0},
// and a negative dimension gives an empty vector.
std::vector<float> CopyBounds(std::span<const float> from, int dimension) {
  std::vector<float> to(static_cast<size_t>(std::max(dimension, 0)), 0.0f);
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  return to;
}

}  // namespace

// globalBestValue_ starts at maxValue, so only a value strictly better than maxValue can become a
// best; the other vectors take the bounds' length so later copies are sized to dimension.
Swarm::Swarm(int dimension, int numberParticles, int numberIterations, int iterationsPerCall,
             std::span<const float> minVal, std::span<const float> maxVal, float w, float fiP, float fiG, void* data,
             int seed, int viol, float maxValue, int novel, float maxTime, int breakCount, float checkpointInterval,
             bool srnd, int resolution, bool opt)
    : data_(data),
      dimension_(dimension),
      numberParticles_(numberParticles),
      numberIterations_(numberIterations),
      iterationsPerCall_(iterationsPerCall),
      breakCount_(breakCount == 0 ? numberIterations : breakCount),
      minVal_(CopyBounds(minVal, dimension)),
      maxVal_(CopyBounds(maxVal, dimension)),
      globalBest_(minVal_.size(), 0.0f),
      work_(minVal_.size(), 0.0f),
      particles_(static_cast<size_t>(std::max(numberParticles, 0))),
      globalBestValue_(maxValue),
      w_(w),
      fiP_(fiP),
      fiG_(fiG),
      maxValue_(maxValue),
      maxTime_(maxTime),
      checkpointInterval_(checkpointInterval),
      clock_(&platform::NowMs),
      startTime_(clock_()),
      lastClock_(startTime_),
      viol_(viol),
      novel_(novel),
      seed_(seed),
      srnd_(srnd),
      resolution_(resolution),
      resolutionF_(static_cast<float>(resolution)),
      opt_(opt) {
  for (Particle& p : particles_) p.Init(dimension_, maxValue_);
  // The LP-tau point set exists only in mode 2 with a positive dimension; the mode 2 paths that
  // dereference it run only after IsValidData has rejected a dimension below 1.
  if (novel_ == 2 && dimension_ > 0) pointSet_ = std::make_unique<TLPTposl>(0, dimension_, minVal_, maxVal_);
}

Swarm::~Swarm() = default;

void Swarm::SetClock(ClockFn clock) {
  // A null clock falls back to platform::NowMs, and taking the start time again measures max_time
  // from this call.
  clock_ = clock ? clock : &platform::NowMs;
  startTime_ = clock_();
  lastClock_ = startTime_;
}

bool Swarm::IsValidData(std::FILE* file) const {
  // Too small a dimension or particle count returns at once without writing to the file; otherwise
  // both checks run, so each problem they find is reported.
  if (dimension_ < 1 || numberParticles_ < 1) return false;
  bool valid = CheckBox(minVal_, maxVal_, file);
  if (novel_ == 2 && !CheckLpTauRange(dimension_, numberIterations_, file)) valid = false;
  return valid;
}

void Swarm::SetInitPositions(std::span<const float> points, int count) {
  if (dimension_ < 1 || count <= 0 || points.empty()) {
    posInit_.clear();
    npInit_ = 0;
    return;
  }
  // Only whole points that the array really holds.
  npInit_ = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), points.size() / minVal_.size()));
  posInit_.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(npInit_ * minVal_.size()));
  // The initial-point particle is made once and kept; a later call with no points sets npInit_ to
  // 0, which makes Run skip it.
  if (npInit_ > 0 && !initParticle_) {
    initParticle_ = std::make_unique<Particle>();
    initParticle_->Init(dimension_, maxValue_);
  }
}

void Swarm::SetMinVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  minVal_[i] = value;
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

void Swarm::SetMaxVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  maxVal_[i] = value;
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

std::span<float> Swarm::GetCurrentPosition() {
  if (!IsValidData()) return {};
  if (currentParticle_ < 0) return initParticle_ ? initParticle_->GetPosition() : std::span<float>{};
  if (currentParticle_ >= numberParticles_) return {};
  return particles_[currentParticle_].GetPosition();
}

std::span<const float> Swarm::GetParticleBestPosition(int i) const {
  if (i < 0 || i >= numberParticles_) return {};
  return particles_[i].GetBestPosition();
}

const Particle* Swarm::GetParticle(int i) const {
  if (i < 0 || i >= numberParticles_) return nullptr;
  return &particles_[i];
}

void Swarm::GetResult(SwarmResult* record) const {
  if (!record) return;
  record->bestValue = globalBestValue_;
  record->bestIteration = bestIteration_;
  record->bestParticle = bestParticle_;
  record->iterationsRun = iterationsRun_;
}

bool Swarm::SetResult(const Swarm* other, SwarmImprovedFn improved) {
  if (!other || other->dimension_ != dimension_ || other->data_ != data_) return false;
  // With iteration and particle 0, an accepted value records best iteration 1 and best particle 1;
  // nothing is printed since no file is passed.
  SetBestGlobalPosition(nullptr, 0, other->globalBest_, other->globalBestValue_, 0, 0, improved);
  return true;
}

float Swarm::Run(SwarmObjectiveFn objective, SwarmImprovedFn improved, std::FILE* file, int printFlags) {
  if (!IsValidData()) return maxValue_;
  if (!objective) return -500.0f;
  // Run resets the generator, flags and checkpoint count but not the global best, so a second Run
  // only accepts values better than the earlier best.
  platform::Srand(static_cast<uint32_t>(seed_));
  firstVelocity_ = true;
  feasible_ = 0;
  stop_ = false;
  lastCheckpoint_ = 0;
  if (initParticle_ && npInit_ > 0) {
    currentParticle_ = -1;
    const size_t d = minVal_.size();
    for (int k = 0; k < npInit_; ++k) {
      initParticle_->SetPosition(std::span<const float>(posInit_).subspan(static_cast<size_t>(k) * d, d));
      // Initial points are evaluated with index -1, so an improvement there records best particle
      // 0.
      if (Evaluate(*initParticle_, -1, objective, improved, file, printFlags)) initImproved_ = true;
    }
  }
  PlaceInitialPositions();
  // iteration_ is reset only after the initial points, so on a fresh swarm they are scored as
  // iteration 1.
  iteration_ = 0;
  stagnation_ = 0;
  Iterate(objective, improved, file, printFlags);
  if (file && (printFlags & (kSwarmPrintBest | kSwarmPrintFeasible | kSwarmPrintIteration))) {
    std::fputs(swarm_text::kEndOfOptimisation, file);
    std::fflush(file);
  }
  return globalBestValue_;
}

void Swarm::PlaceInitialPositions() {
  if (novel_ == 1 && srnd_) platform::Srand(1);
  // Mode 3 starts every particle at the lower corner of the box, other modes but 2 draw a random
  // point, and each particle's best position starts where it was placed.
  for (Particle& p : particles_) {
    const std::span<float> x = p.GetPosition();
    switch (novel_) {
      case 2:
        LpTauPosition(x, *pointSet_, 1);
        break;
      case 3:
        std::copy(minVal_.begin(), minVal_.end(), x.begin());
        break;
      default:
        DrawPosition(x, minVal_, maxVal_, resolution_, resolutionF_, integer_);
        break;
    }
    p.SetBestPosition(x);
  }
}

bool Swarm::Iterate(SwarmObjectiveFn objective, SwarmImprovedFn improved, std::FILE* file, int printFlags) {
  if (!objective || !IsValidData()) return true;
  // Both bounds apply: at most iterationsPerCall iterations per call and never beyond
  // numberIterations in total, with iteration_ kept between calls.
  for (int ran = 0; ran < iterationsPerCall_ && iteration_ < numberIterations_; ++ran) {
    bool improvedNow = false;
    for (int k = 0; k < numberParticles_; ++k) {
      currentParticle_ = k;
      if (Evaluate(particles_[k], k, objective, improved, file, printFlags)) {
        improvedNow = true;
        // Without opt_ the first improvement ends the run; stop_ set through SetStopFlag also ends
        // the particle loop at once, leaving later particles unevaluated this iteration.
        if (!opt_) stop_ = true;
      }
      if (stop_) break;
    }
    ++iteration_;
    // stagnation_ counts iterations in a row with no new global best; with breakCount 5 the fifth
    // such iteration ends the run.
    stagnation_ = improvedNow ? 0 : stagnation_ + 1;
    lastClock_ = clock_();
    // The clock difference is divided by 1000, so with a millisecond clock elapsed_ and maxTime_
    // are in seconds.
    elapsed_ = static_cast<float>(static_cast<double>(lastClock_ - startTime_) / 1000.0);
    iterationsRun_ = iteration_;
    // Running out of time ends the loop before any checkpoint or move.
    if (elapsed_ > maxTime_) break;
    Checkpoint(objective);
    if (stop_ || stagnation_ >= breakCount_) break;
    // Velocities are updated only in mode 0, and before the positions move.
    if (novel_ == 0) {
      UpdateVelocities();
      if (file && (printFlags & kSwarmPrintIteration)) {
        std::fprintf(file, swarm_text::kIterationLine, iteration_);
        PrintParticles(file);
      }
    }
    UpdatePositions(iteration_);
  }
  return Finished();
}

bool Swarm::Finished() const {
  return iteration_ >= numberIterations_ || elapsed_ > maxTime_ || stop_ || stagnation_ >= breakCount_;
}

bool Swarm::Evaluate(Particle& particle, int index, SwarmObjectiveFn objective, SwarmImprovedFn improved,
                     std::FILE* file, int printFlags) {
  const std::span<float> x = particle.GetPosition();
  lastEvaluated_ = index;
  float value = maxValue_;
  // In mode 0 with viol 0 a position outside the box is never passed to the objective and keeps
  // the value maxValue_.
  if (novel_ != 0 || viol_ != 0 || IsInsideBox(x, minVal_, maxVal_)) {
    value = objective(data_, x.data(), dimension_, 0.0f);
  }
  // feasible_ counts evaluations strictly better than maxValue_; the printed iteration is 1-based.
  if (Better(value, maxValue_)) {
    ++feasible_;
    if (file && (printFlags & kSwarmPrintFeasible)) {
      std::fprintf(file, swarm_text::kIterationLine, iteration_ + 1);
      PrintParticle(file, particle, index);
    }
  }
  particle.SetValue(value, typOpt_);
  return SetBestGlobalPosition(file, printFlags, x, value, iteration_, index, improved);
}

bool Swarm::SetBestGlobalPosition(std::FILE* file, int printFlags, std::span<const float> x, float value,
                                  int iteration, int particle, SwarmImprovedFn improved) {
  // Equal values do not replace the best: when minimising with best 3.0, another 3.0 returns false
  // and calls nothing.
  if (!Better(value, globalBestValue_)) return false;
  globalBestValue_ = value;
  std::copy_n(x.begin(), std::min(x.size(), globalBest_.size()), globalBest_.begin());
  bestIteration_ = iteration + 1;
  bestParticle_ = particle + 1;
  if (file && (printFlags & kSwarmPrintBest)) {
    std::fprintf(file, swarm_text::kGlobalBestValue, globalBestValue_, bestIteration_);
    if (novel_ == 0) std::fprintf(file, swarm_text::kParticleNumber, bestParticle_);
    std::fprintf(file, "%s\n", swarm_text::kGlobalBestPosition);
    PrintVector(file, globalBest_);
    std::fputs("\n\n", file);
    std::fflush(file);
  }
  if (improved) improved(data_);
  return true;
}

void Swarm::Checkpoint(SwarmObjectiveFn objective) {
  // Checkpoints need max_time above 600 and an interval of at least 600. k counts whole intervals
  // elapsed: with interval 600 and elapsed 1300, k = 2, and a checkpoint runs once for each new k.
  if (!(maxTime_ > 600.0f && checkpointInterval_ >= 600.0f)) return;
  const int k = static_cast<int>(elapsed_ / checkpointInterval_);
  if (k <= lastCheckpoint_) return;
  lastCheckpoint_ = k;
  // A copy, so that a checkpoint call never moves a particle.
  const Particle& last = lastEvaluated_ < 0 && initParticle_ ? *initParticle_ : particles_[std::max(lastEvaluated_, 0)];
  std::copy(last.GetPosition().begin(), last.GetPosition().end(), work_.begin());
  // Only checkpoint calls pass the elapsed time as the last argument; evaluations pass 0.
  objective(data_, work_.data(), dimension_, elapsed_);
}

void Swarm::UpdateVelocities() {
  for (Particle& p : particles_) {
    // The first call after Run draws fresh velocities from the bounds; later calls combine each
    // particle's own best and the global best with w, fiP and fiG.
    if (firstVelocity_) {
      DrawFirstVelocity(p.GetVelocity(), minVal_, maxVal_, resolution_, resolutionF_, integer_);
    } else {
      UpdateVelocity(p.GetVelocity(), p.GetPosition(), p.GetBestPosition(), globalBest_, w_, fiP_, fiG_, resolution_,
                     resolutionF_, integer_);
    }
  }
  firstVelocity_ = false;
}

// t is the number of iterations completed. Mode 1 with srnd reseeds with t + 1, so each
// iteration's points depend only on t; mode 2 takes LP-tau step t + 1, following the step 1 used
// at placement.
void Swarm::UpdatePositions(int t) {
  switch (novel_) {
    case 0:
      for (Particle& p : particles_) MovePosition(p.GetPosition(), p.GetVelocity(), minVal_, maxVal_, viol_);
      break;
    case 1:
      if (srnd_) platform::Srand(static_cast<uint32_t>(t + 1));
      for (Particle& p : particles_) DrawPosition(p.GetPosition(), minVal_, maxVal_, resolution_, resolutionF_, false);
      break;
    case 2:
      for (Particle& p : particles_) LpTauPosition(p.GetPosition(), *pointSet_, t + 1);
      break;
    case 3:
      for (Particle& p : particles_) SweepPosition(p.GetPosition(), minVal_, maxVal_, t, numberIterations_);
      break;
    default:
      break;
  }
}

void Swarm::PrintVector(std::FILE* file, std::span<const float> v) const {
  for (float x : v) std::fprintf(file, "%g ", x);
}

void Swarm::PrintParticle(std::FILE* file, const Particle& particle, int index) const {
  if (novel_ == 0) std::fprintf(file, swarm_text::kParticleHeader, index + 1);
  std::fprintf(file, swarm_text::kParticleValues, particle.GetValue(), particle.GetBestValue());
  PrintVector(file, particle.GetPosition());
  std::fputs("\n", file);
  std::fputs(swarm_text::kParticleBestPosition, file);
  PrintVector(file, particle.GetBestPosition());
  std::fputs("\n", file);
  if (novel_ == 0) std::fputs("\n", file);
  std::fflush(file);
}

void Swarm::PrintParticles(std::FILE* file) const {
  if (!file) return;
  for (int i = 0; i < numberParticles_; ++i) PrintParticle(file, particles_[i], i);
  if (novel_ == 0) {
    std::fprintf(file, swarm_text::kGlobalBestPrint, globalBestValue_);
    PrintVector(file, globalBest_);
    std::fputs("\n\n", file);
    std::fflush(file);
  }
}

void Swarm::Print(std::FILE* file) const {
  if (!file) return;
  // pos_init prints the address of the copied initial points, or null when there are none.
  std::fprintf(file, "Swarm %s=%d %s=%d %s=%d %s=%g %s=%g\n%s=%d %s=%d %s=%d\n%s=%d %s=%d %s=%d %s=%p %s=%d\n",
               "dimension", dimension_, "numberParticles", numberParticles_, "numberIterations", numberIterations_,
               "max_val", maxValue_, "max_time", maxTime_, "viol", viol_, "novel", novel_, "srnd", srnd_ ? 1 : 0,
               "Seed", seed_, "opt", opt_ ? 1 : 0, "typ_opt", typOpt_ ? 1 : 0, "pos_init",
               posInit_.empty() ? nullptr : static_cast<const void*>(posInit_.data()), "np_init", npInit_);
  for (size_t i = 0; i < minVal_.size(); ++i) {
    std::fprintf(file, "i=%d minVal[i]=%g maxVal[i]=%g\n", static_cast<int>(i), minVal_[i], maxVal_[i]);
  }
  std::fflush(file);
}

}  // namespace common
