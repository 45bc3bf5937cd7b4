/*
 * Runs the single-objective swarm on top of SwarmBase<Particle>. The order is Run, then StartRun,
 * then the initial points through Evaluate, then StartIterations, then Iterate, whose loop calls
 * Evaluate for each particle. Evaluate scores a position with the objective, updates the
 * particle's own best and offers the value to SetBestGlobalPosition, which keeps the global best
 * position in guide_. The print flags decide which of these steps are traced to the file.
 */
#include "common/optim/swarm.h"

#include <algorithm>

#include "common/optim/swarm_texts.h"

namespace common {

Swarm::Swarm(int dimension, std::span<const float> minVal, std::span<const float> maxVal, void* data,
             const SwarmOptions& options)
    : SwarmBase(dimension, minVal, maxVal, data, options), globalBestValue_(options.maxValue) {
  // Each particle gets its three arrays and starts with value and best value at max_val.
  for (Particle& p : particles_) p.Init(dimension_, maxValue_);
}

Swarm::~Swarm() = default;

void Swarm::SetInitPositions(std::span<const float> points, int count) {
  // Only a freshly created initial-point particle is sized here. A later call reuses the existing
  // one, whose dimension has not changed.
  if (Particle* created = StoreInitPositions(points, count)) created->Init(dimension_, maxValue_);
}

std::span<float> Swarm::GetCurrentPosition() {
  if (!IsValidData()) return {};
  return CurrentPosition();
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
  // Iteration 0 and particle 0 are stored as best iteration 1 and best particle 1, and no trace is
  // written.
  SetBestGlobalPosition(nullptr, 0, other->guide_, other->globalBestValue_, 0, 0, improved);
  return true;
}

float Swarm::Run(SwarmObjectiveFn objective, SwarmImprovedFn improved, std::FILE* file, int printFlags) {
  if (!IsValidData()) return maxValue_;
  // The objective is checked after the data, so invalid data return max_val even when the
  // objective is missing.
  if (!objective) return -500.0f;
  StartRun();
  EvaluateInitialPoints([&](Particle& p) {
    // The initial points are passed index -1, so a global best found among them is recorded with
    // best particle 0.
    if (Evaluate(p, -1, objective, improved, file, printFlags)) initImproved_ = true;
  });
  StartIterations();
  Iterate(objective, improved, file, printFlags);
  if (file && (printFlags & (kSwarmPrintBest | kSwarmPrintFeasible | kSwarmPrintIteration))) {
    PrintEndOfOptimisation(file);
  }
  return globalBestValue_;
}

bool Swarm::Iterate(SwarmObjectiveFn objective, SwarmImprovedFn improved, std::FILE* file, int printFlags) {
  if (!objective || !IsValidData()) return true;
  return IterateParticles(
      [&](Particle& p, int k) {
        // An evaluation that does not improve the global best leaves the iteration unimproved.
        // With opt off, the first improvement also sets the stop flag, which ends the run after
        // this particle.
        if (!Evaluate(p, k, objective, improved, file, printFlags)) return false;
        if (!opt_) stop_ = true;
        return true;
      },
      [&](float* x) { objective(data_, x, dimension_, elapsed_); },
      [&] {
        if (file && (printFlags & kSwarmPrintIteration)) {
          std::fprintf(file, swarm_text::kIterationLine, iteration_);
          PrintParticles(file);
        }
      });
}

bool Swarm::Evaluate(Particle& particle, int index, SwarmObjectiveFn objective, SwarmImprovedFn improved,
                     std::FILE* file, int printFlags) {
  const std::span<float> x = particle.GetPosition();
  float value = maxValue_;
  // A skipped position keeps the value max_val. It then counts as infeasible and cannot become a
  // particle or global best, since both started at max_val.
  if (MayEvaluate(x)) value = objective(data_, x.data(), dimension_, 0.0f);
  if (Better(value, maxValue_)) {
    ++feasible_;
    if (file && (printFlags & kSwarmPrintFeasible)) {
      // The iteration is printed from 1, matching the best-iteration numbering.
      std::fprintf(file, swarm_text::kIterationLine, iteration_ + 1);
      PrintParticle(file, particle, index);
    }
  }
  // The objective may have rewritten x. SetValue and SetBestGlobalPosition both read x afterwards,
  // so any best they record is the rewritten position.
  particle.SetValue(value, typOpt_);
  return SetBestGlobalPosition(file, printFlags, x, value, iteration_, index, improved);
}

bool Swarm::SetBestGlobalPosition(std::FILE* file, int printFlags, std::span<const float> x, float value,
                                  int iteration, int particle, SwarmImprovedFn improved) {
  if (!Better(value, globalBestValue_)) return false;
  globalBestValue_ = value;
  // Copies no more than the guide holds. A shorter x leaves the guide's remaining coordinates as
  // they were.
  std::copy_n(x.begin(), std::min(x.size(), guide_.size()), guide_.begin());
  bestIteration_ = iteration + 1;
  bestParticle_ = particle + 1;
  if (file && (printFlags & kSwarmPrintBest)) {
    std::fprintf(file, swarm_text::kGlobalBestValue, globalBestValue_, bestIteration_);
    // The particle number is printed only in mode 0, where particles are real swarm members.
    if (novel_ == 0) std::fprintf(file, swarm_text::kParticleNumber, bestParticle_);
    std::fprintf(file, "%s\n", swarm_text::kGlobalBestPosition);
    PrintVector(file, guide_);
    std::fputs("\n\n", file);
    std::fflush(file);
  }
  if (improved) improved(data_);
  return true;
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
  // The global best summary and the final flush follow only in mode 0.
  for (int i = 0; i < numberParticles_; ++i) PrintParticle(file, particles_[i], i);
  if (novel_ == 0) {
    std::fprintf(file, swarm_text::kGlobalBestPrint, globalBestValue_);
    PrintVector(file, guide_);
    std::fputs("\n\n", file);
    std::fflush(file);
  }
}

void Swarm::Print(std::FILE* file) const {
  if (!file) return;
  std::fprintf(file, "Swarm %s=%d %s=%d %s=%d %s=%g %s=%g\n%s=%d %s=%d %s=%d\n%s=%d %s=%d %s=%d %s=%p %s=%d\n",
               "dimension", dimension_, "numberParticles", numberParticles_, "numberIterations", numberIterations_,
               "max_val", maxValue_, "max_time", maxTime_, "viol", viol_, "novel", novel_, "srnd", srnd_ ? 1 : 0,
               "Seed", seed_, "opt", opt_ ? 1 : 0, "typ_opt", typOpt_ ? 1 : 0, "pos_init",
               posInit_.empty() ? nullptr : static_cast<const void*>(posInit_.data()), "np_init", npInit_);
  PrintBounds(file);
}

}  // namespace common
