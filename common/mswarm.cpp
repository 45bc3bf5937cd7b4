/*
 * Runs a multi-objective particle swarm and keeps a fixed-size slot archive of non-dominated
 * points. Run checks the data and callbacks, reseeds, and may feed user-supplied initial points
 * through a spare particle. It then places the particles and makes one Iterate call. Each Iterate
 * pass evaluates every particle and offers each feasible point to UpdatePareto, which keeps the
 * occupancy flags, archiveCount_ and the order list in step. It then checks the time, stagnation
 * and stop conditions, optionally checkpoints, and moves the particles as the search mode directs.
 * Later Iterate calls continue from iteration_.
 */
#include "common/mswarm.h"

#include <algorithm>

#include "common/array_printer.h"
#include "common/swarm_motion.h"
#include "common/swarm_texts.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace common {
namespace {

// Always returns exactly `dimension` values. A short input is zero-padded, a long one is cut, and
// a negative dimension gives an empty vector.
std::vector<float> CopyBounds(std::span<const float> from, int dimension) {
  std::vector<float> to(static_cast<size_t>(std::max(dimension, 0)), 0.0f);
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
  return to;
}

// Clamps negative counts to 0, so a bad argument never converts to a huge size_t in the vector
// sizes below.
size_t Count(int n) { return static_cast<size_t>(std::max(n, 0)); }

void PrintVector(std::FILE* file, std::span<const float> v) {
  for (float x : v) std::fprintf(file, "%g ", x);
}

}  // namespace

// A breakCount of 0 means the stagnation limit equals the iteration count. All archive arrays are
// sized archiveSize slots deep and start empty.
MSwarm::MSwarm(int dimension, int functions, int numberParticles, int numberIterations, int iterationsPerCall,
               int archiveSize, std::span<const float> minVal, std::span<const float> maxVal, float w, float fiP,
               float fiG, void* data, int seed, int viol, float maxValue, int novel, float maxTime, int breakCount,
               float checkpointInterval, bool srnd, int resolution, bool opt)
    : data_(data),
      dimension_(dimension),
      numberParticles_(numberParticles),
      numberIterations_(numberIterations),
      iterationsPerCall_(iterationsPerCall),
      breakCount_(breakCount == 0 ? numberIterations : breakCount),
      minVal_(CopyBounds(minVal, dimension)),
      maxVal_(CopyBounds(maxVal, dimension)),
      guide_(Count(dimension), 0.0f),
      work_(Count(dimension), 0.0f),
      workObjectives_(Count(functions), 0.0f),
      flags_(Count(functions), 1),
      particles_(Count(numberParticles)),
      archivePositions_(Count(dimension) * Count(archiveSize), 0.0f),
      archiveObjectives_(Count(functions) * Count(archiveSize), 0.0f),
      occupied_(Count(archiveSize), 0),
      order_(Count(archiveSize), 0),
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
      functions_(functions),
      archiveSize_(archiveSize),
      srnd_(srnd),
      resolution_(resolution),
      resolutionF_(static_cast<float>(resolution)),
      opt_(opt) {
  for (MParticle& p : particles_) p.Init(dimension_, functions_, maxValue_);
  // The LP-tau point set exists only in mode 2 with a positive dimension. The mode-2 paths
  // dereference it, and IsValidData rejects dimension < 1 before they can run.
  if (novel_ == 2 && dimension_ > 0) pointSet_ = std::make_unique<TLPTposl>(0, dimension_, minVal_, maxVal_);
}

MSwarm::~MSwarm() = default;

// A null clock restores the platform clock. The time base restarts, so elapsed time is measured
// from this call.
void MSwarm::SetClock(ClockFn clock) {
  clock_ = clock ? clock : &platform::NowMs;
  startTime_ = clock_();
  lastClock_ = startTime_;
}

bool MSwarm::IsValidData(std::FILE* file) const {
  if (dimension_ < 1 || functions_ < 1 || numberParticles_ < 1 || archiveSize_ < 1) return false;
  bool valid = CheckBox(minVal_, maxVal_, file);
  if (novel_ == 2 && !CheckLpTauRange(dimension_, numberIterations_, file)) valid = false;
  return valid;
}

void MSwarm::SetObjectiveFlags(std::span<const int> flags, int count) {
  // A wrong count, invalid data or a short span leaves the flags unchanged without any signal.
  if (count != functions_ || !IsValidData() || flags.size() < Count(count)) return;
  std::copy_n(flags.begin(), Count(count), flags_.begin());
}

void MSwarm::SetInitPositions(std::span<const float> points, int count) {
  if (dimension_ < 1 || count <= 0 || points.empty()) {
    posInit_.clear();
    npInit_ = 0;
    return;
  }
  // Keeps whole points only. For example, with dimension 3, 10 floats and count 5, npInit_ =
  // min(5, 3) = 3 and 9 floats are copied. minVal_ always has dimension entries, and dimension_ >=
  // 1 here, so there is no division by zero.
  npInit_ = static_cast<int>(std::min<size_t>(static_cast<size_t>(count), points.size() / minVal_.size()));
  posInit_.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(npInit_ * minVal_.size()));
  // The spare particle is created once and reused for every later set of initial points.
  if (npInit_ > 0 && !initParticle_) {
    initParticle_ = std::make_unique<MParticle>();
    initParticle_->Init(dimension_, functions_, maxValue_);
  }
}

void MSwarm::SetMinVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  minVal_[i] = value;
  // Keeps the LP-tau generator's box in step with the bound just changed.
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

void MSwarm::SetMaxVal(float value, int i) {
  if (i < 0 || i >= dimension_) return;
  maxVal_[i] = value;
  if (pointSet_) pointSet_->SetBounds(i, minVal_[i], maxVal_[i]);
}

std::span<float> MSwarm::GetCurrentPosition() {
  if (!IsValidData()) return {};
  // While initial points are being evaluated, currentParticle_ is -1 and the position is the spare
  // particle's.
  if (currentParticle_ < 0) return initParticle_ ? initParticle_->GetPosition() : std::span<float>{};
  if (currentParticle_ >= numberParticles_) return {};
  return particles_[currentParticle_].GetPosition();
}

std::span<const float> MSwarm::GetParticleBestPosition(int i) const {
  if (i < 0 || i >= numberParticles_) return {};
  return particles_[i].GetBestPosition();
}

const MParticle* MSwarm::GetParticle(int i) const {
  if (i < 0 || i >= numberParticles_) return nullptr;
  return &particles_[i];
}

std::span<const float> MSwarm::GetArchivePosition(int slot) const {
  if (slot < 0 || slot >= archiveSize_) return {};
  // Storage is slot-major: slot s occupies [s*dimension, (s+1)*dimension).
  return std::span<const float>(archivePositions_).subspan(Count(slot) * Count(dimension_), Count(dimension_));
}

std::span<const float> MSwarm::GetArchiveObjective(int slot) const {
  if (slot < 0 || slot >= archiveSize_) return {};
  return std::span<const float>(archiveObjectives_).subspan(Count(slot) * Count(functions_), Count(functions_));
}

void MSwarm::ClearArchive() {
  // The flags go with the count: a stale flag would be offered to the choose callbacks
  // and printed as a member.
  archiveCount_ = 0;
  // Slot contents and the order list stay as they are; only the flags and the count mark
  // membership.
  std::fill(occupied_.begin(), occupied_.end(), 0);
}

int MSwarm::Run(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
                ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store, std::FILE* file,
                int printFlags, bool reset) {
  // Validity is checked before the callbacks, so invalid data reports -1000 even when callbacks
  // are also missing.
  if (!IsValidData()) return -1000;
  if (!objectives) return -500;
  if (!compare) return -501;
  if (!compareRnd) return -502;
  if (!chooseReplaced) return -503;
  if (!chooseLeader) return -504;
  if (!store) return -505;
  // Reseeding from seed_ on every Run makes repeated runs draw the same random sequence.
  platform::Srand(static_cast<uint32_t>(seed_));
  firstVelocity_ = true;
  if (reset) ClearArchive();
  feasible_ = 0;
  stop_ = false;
  lastCheckpoint_ = 0;
  // Initial points are evaluated before the particles are placed, with index -1. They can seed the
  // archive, and initArchive_ records whether any of them entered it.
  if (initParticle_ && npInit_ > 0) {
    currentParticle_ = -1;
    const size_t d = minVal_.size();
    for (int k = 0; k < npInit_; ++k) {
      initParticle_->SetPosition(std::span<const float>(posInit_).subspan(static_cast<size_t>(k) * d, d));
      Evaluate(*initParticle_, -1, objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file,
               printFlags);
    }
    initArchive_ = archiveCount_ > 0;
  }
  PlaceInitialPositions();
  iteration_ = 0;
  stagnation_ = 0;
  // Only one Iterate call, so Run performs at most iterationsPerCall iterations. The caller
  // continues with further Iterate calls until one returns true.
  Iterate(objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file, printFlags);
  if (file && printFlags > 0) {
    std::fputs(swarm_text::kEndOfOptimisation, file);
    std::fflush(file);
  }
  return archiveCount_;
}

void MSwarm::PlaceInitialPositions() {
  // In mode 1 with srnd the generator is reset to 1 here, and UpdatePositions reseeds with t+1.
  // Each iteration's random placement is therefore fixed by its number alone.
  if (novel_ == 1 && srnd_) platform::Srand(1);
  for (MParticle& p : particles_) {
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
    // A particle's best position starts at its first position.
    p.SetBestPosition(x);
  }
}

bool MSwarm::Iterate(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
                     ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
                     std::FILE* file, int printFlags) {
  // Only these three callbacks and the data are checked. A call that cannot run reports itself
  // finished.
  if (!objectives || !compare || !compareRnd || !IsValidData()) return true;
  // Stops after iterationsPerCall passes in this call or at the overall limit, whichever comes
  // first.
  for (int ran = 0; ran < iterationsPerCall_ && iteration_ < numberIterations_; ++ran) {
    bool feasibleNow = false;
    for (int k = 0; k < numberParticles_; ++k) {
      currentParticle_ = k;
      if (Evaluate(particles_[k], k, objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file,
                   printFlags)) {
        feasibleNow = true;
      }
      if (stop_) break;
    }
    ++iteration_;
    // Counts consecutive iterations without any feasible evaluation. For example, with breakCount
    // 5, five such iterations in a row end the run.
    stagnation_ = feasibleNow ? 0 : stagnation_ + 1;
    lastClock_ = clock_();
    // The clock returns milliseconds; elapsed_ is in seconds, so 2500 ms gives 2.5.
    elapsed_ = static_cast<float>(static_cast<double>(lastClock_ - startTime_) / 1000.0);
    iterationsRun_ = iteration_;
    // Over time, the loop leaves before the checkpoint and without moving the particles.
    if (elapsed_ > maxTime_) break;
    Checkpoint(objectives);
    if (stop_ || stagnation_ >= breakCount_) break;
    // Only mode 0 uses velocities; the other modes place positions directly in UpdatePositions.
    if (novel_ == 0) {
      UpdateVelocities();
      if (file && (printFlags & kMSwarmPrintIteration)) {
        std::fprintf(file, "\nIteration=%d\n", iteration_);
        PrintParticles(file);
      }
    }
    // The particles move after being evaluated, so the next pass, possibly in a later Iterate
    // call, evaluates the new positions.
    UpdatePositions(iteration_);
  }
  return Finished();
}

bool MSwarm::Finished() const {
  return iteration_ >= numberIterations_ || elapsed_ > maxTime_ || stop_ || stagnation_ >= breakCount_;
}

bool MSwarm::Evaluate(MParticle& particle, int index, MSwarmObjectivesFn objectives, ParetoCompareFn compare,
                      ParetoCompareFn compareRnd, ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader,
                      StorePointFn store, std::FILE* file, int printFlags) {
  const std::span<float> x = particle.GetPosition();
  lastEvaluated_ = index;
  // In mode 0 with viol 0, a position outside the box is not evaluated and counts as infeasible.
  if (novel_ == 0 && viol_ == 0 && !IsInsideBox(x, minVal_, maxVal_)) return false;
  const bool feasible = objectives(data_, x.data(), dimension_, workObjectives_.data(), functions_) != 0;
  for (int f = 0; f < functions_; ++f) {
    // Turns maximised objectives into minimisation form before they reach the particle and the
    // archive.
    if (flags_[f] == 0) workObjectives_[f] = -workObjectives_[f];
  }
  if (!feasible) return false;
  ++feasible_;
  particle.UpdateBest(data_, workObjectives_, compareRnd);
  UpdatePareto(x, workObjectives_, compare, chooseReplaced, chooseLeader, store, file, printFlags);
  // Without opt the search stops at the first feasible point.
  if (!opt_) stop_ = true;
  if (file && (printFlags & kMSwarmPrintFeasible)) {
    // iteration_ has not been incremented yet during the pass, so +1 prints the number of the
    // running iteration.
    std::fprintf(file, "\nIteration=%d\n", iteration_ + 1);
    PrintParticle(file, particle, index);
  }
  return true;
}

void MSwarm::PutPoint(StorePointFn store, int slot, int orderIndex, std::span<const float> position,
                      std::span<const float> objectives) {
  if (slot < 0 || slot >= archiveSize_) return;
  occupied_[slot] = 1;
  if (orderIndex >= 0 && orderIndex < archiveSize_) order_[orderIndex] = slot;
  const std::span<float> pos(archivePositions_.data() + Count(slot) * Count(dimension_), Count(dimension_));
  const std::span<float> obj(archiveObjectives_.data() + Count(slot) * Count(functions_), Count(functions_));
  std::copy_n(position.begin(), std::min(position.size(), pos.size()), pos.begin());
  std::copy_n(objectives.begin(), std::min(objectives.size(), obj.size()), obj.begin());
  // The callback runs after the copy, so the slot already holds the new point when it is called.
  if (store) store(data_, slot);
}

void MSwarm::SetGuide(std::span<const float> position, std::span<const float> objectives) {
  std::copy_n(position.begin(), std::min(position.size(), guide_.size()), guide_.begin());
  std::copy_n(objectives.begin(), std::min(objectives.size(), workObjectives_.size()), workObjectives_.begin());
}

bool MSwarm::UpdatePareto(std::span<const float> x, std::span<const float> objectives, ParetoCompareFn compare,
                          ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
                          std::FILE* file, int printFlags) {
  // A null compare, an empty archive or a short objective vector rejects the point without
  // printing anything.
  if (!compare || archiveSize_ < 1 || objectives.size() < Count(functions_)) return false;
  bool stored = false;     // written over a member it equals or dominates
  bool inserted = false;   // written into a free (or freed) slot
  bool dominated = false;  // a member dominates it
  int freeSlot = -1;       // lowest free slot seen
  if (archiveCount_ > 0) {
    // Every member present at the start is visited, although freeing members lowers the
    // count during the walk.
    const int members = archiveCount_;
    int seen = 0;
    for (int i = 0; i < archiveSize_ && seen < members; ++i) {
      if (occupied_[i] != 1) {
        if (freeSlot < 0) freeSlot = i;
        continue;
      }
      // The member's rank among the members walked so far; an in-place overwrite records it in the
      // order list.
      const int orderIndex = seen++;
      const float* member = archiveObjectives_.data() + Count(i) * Count(functions_);
      // A result of 0 means the newcomer equals or dominates the member, and 1 means the member
      // dominates the newcomer. Any other result leaves both in place.
      const int c = compare(data_, member, objectives.data(), i, -1, functions_);
      if (c == 0) {
        // The first member the newcomer equals or dominates is overwritten. Later ones are freed,
        // so one point can remove several members.
        if (!stored) {
          PutPoint(store, i, orderIndex, x, objectives);
          stored = true;
        } else {
          occupied_[i] = 0;
          --archiveCount_;
        }
      } else if (c == 1) {
        dominated = true;
        // Stopping at the first dominating member leaves the rest unvisited and the newcomer out.
        break;
      }
    }
  }
  if (!stored && !dominated) {
    // With the flags and the count in step, the lowest free slot, or the slot just past the
    // members when the walk saw none free, is the free slot nearest the front.
    int target = freeSlot >= 0 ? freeSlot : archiveCount_;
    bool accept = true;
    // When the archive is full, the chooseReplaced callback decides which occupied member makes
    // way.
    if (archiveCount_ >= archiveSize_) {
      const int slot = chooseReplaced ? chooseReplaced(data_, archivePositions_.data(), x.data(), objectives.data(),
                                                       occupied_.data(), dimension_, functions_, archiveSize_,
                                                       archiveCount_)
                                      : -1;
      // -1, a slot outside the archive or an empty slot: the newcomer is turned away.
      if (IsOccupied(slot)) {
        occupied_[slot] = 0;
        --archiveCount_;
        target = slot;
      } else {
        accept = false;
      }
    }
    if (accept && target >= 0 && target < archiveSize_) {
      // An inserted point goes to the end of the insertion-order list, at position archiveCount_.
      PutPoint(store, target, archiveCount_, x, objectives);
      ++archiveCount_;
      inserted = true;
    }
  }
  // The guide follows the archive only in mode 0 and only after the archive changed.
  if ((stored || inserted) && novel_ == 0 && chooseLeader) {
    const int leader = chooseLeader(data_, archivePositions_.data(), occupied_.data(), dimension_, functions_,
                                    archiveSize_, archiveCount_);
    // A slot outside the archive or an empty one keeps the previous guide.
    if (IsOccupied(leader)) {
      const std::span<const float> pos = GetArchivePosition(leader);
      std::copy(pos.begin(), pos.end(), guide_.begin());
    }
  }
  // Every offered point that no member dominates is printed, including one a full archive turned
  // away.
  if (file && (printFlags & kMSwarmPrintOffer) && !dominated) {
    std::fputs(swarm_text::kCurrentPoint, file);
    PrintVector(file, x);
    std::fputs("\n", file);
    std::fputs(swarm_text::kObjectives, file);
    PrintVector(file, objectives.first(Count(functions_)));
    std::fputs("\n", file);
    if (!inserted) std::fputs(swarm_text::kPointNotAdded, file);
    std::fflush(file);
  }
  return stored || inserted;
}

bool MSwarm::Merge(const MSwarm* other, ParetoCompareFn compare, ChooseReplacedFn chooseReplaced,
                   ChooseLeaderFn chooseLeader, StorePointFn store) {
  if (!other || other->dimension_ != dimension_ || other->data_ != data_ || other->functions_ != functions_) {
    return false;
  }
  if (other == this) return true;  // its points are all there already
  int offered = 0;
  // Counting the offered members ends the walk once all of the other archive's members have been
  // seen.
  for (int slot = 0; slot < other->archiveSize_ && offered < other->archiveCount_; ++slot) {
    if (!other->IsOccupied(slot)) continue;
    ++offered;
    // No file is passed, so points merged from another swarm are never printed.
    UpdatePareto(other->GetArchivePosition(slot), other->GetArchiveObjective(slot), compare, chooseReplaced,
                 chooseLeader, store);
  }
  return true;
}

void MSwarm::Checkpoint(MSwarmObjectivesFn objectives) {
  // Checkpoints run only when both the time limit and the interval exceed 600 seconds.
  if (!(maxTime_ > 600.0f && checkpointInterval_ >= 600.0f)) return;
  // k counts whole intervals elapsed. For example, with an interval of 600 and 1300 s elapsed, k =
  // 2, so the checkpoint fires once on entering each new interval.
  const int k = static_cast<int>(elapsed_ / checkpointInterval_);
  if (k <= lastCheckpoint_) return;
  lastCheckpoint_ = k;
  // lastEvaluated_ of -1 selects the spare initial-point particle; any other value is a swarm
  // particle index.
  const MParticle& last =
      lastEvaluated_ < 0 && initParticle_ ? *initParticle_ : particles_[static_cast<size_t>(std::max(lastEvaluated_, 0))];
  std::copy(last.GetPosition().begin(), last.GetPosition().end(), work_.begin());
  // The last evaluated position is re-evaluated through work_, and the feasibility result is not
  // used.
  objectives(data_, work_.data(), dimension_, workObjectives_.data(), functions_);
}

void MSwarm::UpdateVelocities() {
  for (MParticle& p : particles_) {
    // Run sets firstVelocity_, so the first update after each Run draws random velocities. Later
    // ones combine the personal best with the guide.
    if (firstVelocity_) {
      DrawFirstVelocity(p.GetVelocity(), minVal_, maxVal_, resolution_, resolutionF_, integer_);
    } else {
      UpdateVelocity(p.GetVelocity(), p.GetPosition(), p.GetBestPosition(), guide_, w_, fiP_, fiG_, resolution_,
                     resolutionF_, integer_);
    }
  }
  firstVelocity_ = false;
}

void MSwarm::UpdatePositions(int t) {
  switch (novel_) {
    case 0:
      // viol_ is passed to the move, which works with the bounds.
      for (MParticle& p : particles_) MovePosition(p.GetPosition(), p.GetVelocity(), minVal_, maxVal_, viol_);
      break;
    case 1:
      if (srnd_) platform::Srand(static_cast<uint32_t>(t + 1));
      for (MParticle& p : particles_) DrawPosition(p.GetPosition(), minVal_, maxVal_, resolution_, resolutionF_, false);
      break;
    case 2:
      for (MParticle& p : particles_) LpTauPosition(p.GetPosition(), *pointSet_, t + 1);
      break;
    case 3:
      // The sweep position depends on the iteration number and the iteration limit.
      for (MParticle& p : particles_) SweepPosition(p.GetPosition(), minVal_, maxVal_, t, numberIterations_);
      break;
    default:
      break;
  }
}

void MSwarm::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  std::fprintf(file, "MSwarm dimension=%d Number: Functions=%d Particles=%d Pareto=%d Iterations=%d Break=%d\n",
               dimension_, functions_, numberParticles_, archiveSize_, numberIterations_, breakCount_);
  std::fprintf(file, "max_val=%g max_time=%g viol=%d novel=%d srnd=%d\n", maxValue_, maxTime_, viol_, novel_,
               srnd_ ? 1 : 0);
  for (size_t i = 0; i < minVal_.size(); ++i) {
    std::fprintf(file, "i=%d minVal[i]=%g maxVal[i]=%g\n", static_cast<int>(i), minVal_[i], maxVal_[i]);
  }
  std::fflush(file);
}

void MSwarm::PrintPareto(std::FILE* file) const {
  if (!file) return;
  std::fprintf(file, swarm_text::kParetoCount, archiveCount_);
  for (int slot = 0; slot < archiveSize_; ++slot) {
    if (!IsOccupied(slot)) continue;
    std::fprintf(file, swarm_text::kParetoPoint, slot + 1, order_[slot]);
    PrintVector(file, GetArchivePosition(slot));
    std::fputs("\n", file);
    std::fputs(swarm_text::kObjectives, file);
    PrintVector(file, GetArchiveObjective(slot));
    std::fputs("\n", file);
  }
  std::fputs("\n", file);
  std::fflush(file);
}

void MSwarm::PrintParticle(std::FILE* file, const MParticle& particle, int index) const {
  // The particle header is printed only in mode 0.
  if (novel_ == 0) std::fprintf(file, swarm_text::kParticleHeader, index + 1);
  std::fputs(swarm_text::kCurrentObjectives, file);
  PrintVector(file, particle.GetObjectives());
  std::fputs(swarm_text::kBestObjectives, file);
  PrintVector(file, particle.GetBestObjectives());
  std::fputs(swarm_text::kPosition, file);
  PrintVector(file, particle.GetPosition());
  std::fputs("\n", file);
  std::fputs(swarm_text::kBestPosition, file);
  PrintVector(file, particle.GetBestPosition());
  std::fputs("\n", file);
  std::fflush(file);
}

void MSwarm::PrintParticles(std::FILE* file) const {
  if (!file) return;
  for (int i = 0; i < numberParticles_; ++i) PrintParticle(file, particles_[i], i);
  if (novel_ == 0) {
    PrintPareto(file);
    std::fputs(swarm_text::kPosition + 1, file);  // the guide: "Положение=" without the line break
    PrintVector(file, guide_);
    std::fputs("\n", file);
    std::fflush(file);
  }
}

void MSwarm::PrintArays(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  // A negative archive size prints nothing instead of a negative count.
  const int size = std::max(archiveSize_, 0);
  // Builds the print options with the given title and at least one value per row.
  const auto titled = [](const char* text, int perRow) {
    PrintMasOptions options;
    options.title = text;
    options.perRow = std::max(perRow, 1);
    return options;
  };
  // One row per slot: functions_ objective values, then dimension_ position values in the next
  // array.
  PrintMas(file, archiveObjectives_.data(), 'f', size * std::max(functions_, 0),
           titled("MSwarm::PrintArays Pareto_obj\n", functions_));
  PrintMas(file, archivePositions_.data(), 'f', size * std::max(dimension_, 0),
           titled("MSwarm::PrintArays Pareto_pos\n", dimension_));
  // The flags and the order list are printed 10 per row.
  PrintMas(file, occupied_.data(), 'i', size, titled("MSwarm::PrintArays Pareto_pr\n", 10));
  PrintMas(file, order_.data(), 'i', size, titled("MSwarm::PrintArays Pareto_ind\n", 10));
}

}  // namespace common
