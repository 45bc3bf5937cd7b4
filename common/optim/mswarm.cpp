/*
 * Runs the multi-objective particle swarm on top of SwarmBase. Run checks the callbacks, may clear
 * the archive, evaluates the initial points and then moves the particles through Iterate and
 * IterateParticles. Each feasible evaluation negates maximised objectives in workObjectives_,
 * updates the particle's best with compareRnd and offers the point to UpdatePareto, which keeps a
 * bounded archive of positions with their objective rows. The archive arrays share slot indices,
 * and archiveCount_ must match the occupied flags. After an entry, chooseLeader may pick a member
 * whose position becomes guide_.
 */
#include "common/optim/mswarm.h"

#include <algorithm>

#include "common/report/array_printer.h"
#include "common/optim/swarm_texts.h"

namespace common {
namespace {

// A negative size becomes 0, so bad arguments give empty arrays.
size_t Count(int n) { return static_cast<size_t>(std::max(n, 0)); }

}  // namespace

MSwarm::MSwarm(int dimension, int functions, std::span<const float> minVal, std::span<const float> maxVal,
               void* data, const MSwarmOptions& options)
    : SwarmBase(dimension, minVal, maxVal, data, options.search),
      workObjectives_(Count(functions), 0.0f),
      flags_(Count(functions), 1),
      archivePositions_(Count(dimension) * Count(options.archiveSize), 0.0f),
      archiveObjectives_(Count(functions) * Count(options.archiveSize), 0.0f),
      occupied_(Count(options.archiveSize), 0),
      order_(Count(options.archiveSize), 0),
      functions_(functions),
      archiveSize_(options.archiveSize) {
  // Each particle of SwarmBase starts with its current and best objectives filled with maxValue_.
  for (MParticle& p : particles_) p.Init(dimension_, functions_, maxValue_);
}

MSwarm::~MSwarm() = default;

bool MSwarm::IsValidData(std::FILE* file) const {
  // The file is passed on to IsValidSearch.
  return functions_ >= 1 && archiveSize_ >= 1 && IsValidSearch(file);
}

void MSwarm::SetObjectiveFlags(std::span<const int> flags, int count) {
  // Ignored unless count equals the function count and the span holds at least that many flags.
  if (count != functions_ || !IsValidData() || flags.size() < Count(count)) return;
  std::copy_n(flags.begin(), Count(count), flags_.begin());
}

void MSwarm::SetInitPositions(std::span<const float> points, int count) {
  // Only a particle that StoreInitPositions created is sized for this swarm.
  if (MParticle* created = StoreInitPositions(points, count)) created->Init(dimension_, functions_, maxValue_);
}

std::span<float> MSwarm::GetCurrentPosition() {
  if (!IsValidData()) return {};
  return CurrentPosition();
}

std::span<const float> MSwarm::GetArchivePosition(int slot) const {
  // A slot in range returns its row even when the slot is free.
  if (slot < 0 || slot >= archiveSize_) return {};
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
  std::fill(occupied_.begin(), occupied_.end(), 0);
}

int MSwarm::Run(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
                ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store, std::FILE* file,
                int printFlags, bool reset) {
  if (!IsValidData()) return -1000;
  if (!objectives) return -500;
  if (!compare) return -501;
  if (!compareRnd) return -502;
  if (!chooseReplaced) return -503;
  if (!chooseLeader) return -504;
  if (!store) return -505;
  // The archive is cleared after StartRun, and only when reset is set.
  StartRun();
  if (reset) ClearArchive();
  if (EvaluateInitialPoints([&](MParticle& p) {
        Evaluate(p, -1, objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file, printFlags);
      })) {
    // initArchive_ changes only when EvaluateInitialPoints returns true, and then records whether
    // those evaluations left any members.
    initArchive_ = archiveCount_ > 0;
  }
  StartIterations();
  Iterate(objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file, printFlags);
  // The closing report needs a file and a positive printFlags.
  if (file && printFlags > 0) PrintEndOfOptimisation(file);
  return archiveCount_;
}

bool MSwarm::Iterate(MSwarmObjectivesFn objectives, ParetoCompareFn compare, ParetoCompareFn compareRnd,
                     ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
                     std::FILE* file, int printFlags) {
  // A missing required callback or invalid data reports the run as finished.
  if (!objectives || !compare || !compareRnd || !IsValidData()) return true;
  return IterateParticles(
      [&](MParticle& p, int k) {
        return Evaluate(p, k, objectives, compare, compareRnd, chooseReplaced, chooseLeader, store, file, printFlags);
      },
      [&](float* x) { objectives(data_, x, dimension_, workObjectives_.data(), functions_); },
      [&] {
        if (file && (printFlags & kMSwarmPrintIteration)) {
          std::fprintf(file, "\nIteration=%d\n", iteration_);
          PrintParticles(file);
        }
      });
}

bool MSwarm::Evaluate(MParticle& particle, int index, MSwarmObjectivesFn objectives, ParetoCompareFn compare,
                      ParetoCompareFn compareRnd, ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader,
                      StorePointFn store, std::FILE* file, int printFlags) {
  const std::span<float> x = particle.GetPosition();
  if (!MayEvaluate(x)) return false;
  // A nonzero return marks the point feasible.
  const bool feasible = objectives(data_, x.data(), dimension_, workObjectives_.data(), functions_) != 0;
  // The negation comes before the feasibility test, so workObjectives_ is in minimisation form
  // even for an infeasible point.
  for (int f = 0; f < functions_; ++f) {
    if (flags_[f] == 0) workObjectives_[f] = -workObjectives_[f];
  }
  if (!feasible) return false;
  ++feasible_;
  particle.UpdateBest(data_, workObjectives_, compareRnd);
  UpdatePareto(x, workObjectives_, compare, chooseReplaced, chooseLeader, store, file, printFlags);
  // Without opt_, the first feasible point stops the run.
  if (!opt_) stop_ = true;
  if (file && (printFlags & kMSwarmPrintFeasible)) {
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
  if (store) store(data_, slot);
}

// Overwrites workObjectives_, the same buffer that evaluations write into.
void MSwarm::SetGuide(std::span<const float> position, std::span<const float> objectives) {
  std::copy_n(position.begin(), std::min(position.size(), guide_.size()), guide_.begin());
  std::copy_n(objectives.begin(), std::min(objectives.size(), workObjectives_.size()), workObjectives_.begin());
}

bool MSwarm::UpdatePareto(std::span<const float> x, std::span<const float> objectives, ParetoCompareFn compare,
                          ChooseReplacedFn chooseReplaced, ChooseLeaderFn chooseLeader, StorePointFn store,
                          std::FILE* file, int printFlags) {
  // Rejects the point when there is no compare callback, no archive, or a vector shorter than the
  // function count.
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
      const int orderIndex = seen++;
      const float* member = archiveObjectives_.data() + Count(i) * Count(functions_);
      const int c = compare(data_, member, objectives.data(), i, -1, functions_);
      // The first member the newcomer equals or beats is overwritten in place. Any later such
      // member is only unflagged, without the store callback. If slots 1 and 4 are both beaten,
      // the point goes into slot 1, slot 4 is freed and the count drops by one.
      if (c == 0) {
        if (!stored) {
          PutPoint(store, i, orderIndex, x, objectives);
          stored = true;
        } else {
          occupied_[i] = 0;
          --archiveCount_;
        }
      } else if (c == 1) {
        dominated = true;
        break;
      }
    }
  }
  if (!stored && !dominated) {
    // With the flags and the count in step, the lowest free slot, or the slot just past the
    // members when the walk saw none free, is the free slot nearest the front.
    int target = freeSlot >= 0 ? freeSlot : archiveCount_;
    bool accept = true;
    // The archive is full and nothing was overwritten, so chooseReplaced must give up a member.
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
    // The range check keeps a target past the archive from being written.
    if (accept && target >= 0 && target < archiveSize_) {
      PutPoint(store, target, archiveCount_, x, objectives);
      ++archiveCount_;
      inserted = true;
    }
  }
  // A leader is chosen only when novel_ is 0 and the point entered the archive, either in place or
  // in a free slot.
  if ((stored || inserted) && novel_ == 0 && chooseLeader) {
    const int leader = chooseLeader(data_, archivePositions_.data(), occupied_.data(), dimension_, functions_,
                                    archiveSize_, archiveCount_);
    // A slot outside the archive or an empty one keeps the previous guide.
    if (IsOccupied(leader)) {
      const std::span<const float> pos = GetArchivePosition(leader);
      std::copy(pos.begin(), pos.end(), guide_.begin());
    }
  }
  // Points that a member dominates are not printed. A point written over a member still gets the
  // "not added" text, because only a free-slot insertion sets inserted.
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
  // Both swarms must share dimension, data and function count.
  if (!other || other->dimension_ != dimension_ || other->data_ != data_ || other->functions_ != functions_) {
    return false;
  }
  if (other == this) return true;  // its points are all there already
  int offered = 0;
  for (int slot = 0; slot < other->archiveSize_ && offered < other->archiveCount_; ++slot) {
    if (!other->IsOccupied(slot)) continue;
    ++offered;
    // Each occupied slot of other is offered with its stored position and row, and the walk ends
    // after archiveCount_ of them.
    UpdatePareto(other->GetArchivePosition(slot), other->GetArchiveObjective(slot), compare, chooseReplaced,
                 chooseLeader, store);
  }
  return true;
}

// Writes the sizes and settings line by line, then the bounds.
void MSwarm::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  std::fprintf(file, "MSwarm dimension=%d Number: Functions=%d Particles=%d Pareto=%d Iterations=%d Break=%d\n",
               dimension_, functions_, numberParticles_, archiveSize_, numberIterations_, breakCount_);
  std::fprintf(file, "max_val=%g max_time=%g viol=%d novel=%d srnd=%d\n", maxValue_, maxTime_, viol_, novel_,
               srnd_ ? 1 : 0);
  PrintBounds(file);
}

void MSwarm::PrintPareto(std::FILE* file) const {
  if (!file) return;
  std::fprintf(file, swarm_text::kParetoCount, archiveCount_);
  // Walks every slot and prints each member with its 1-based slot number and order_[slot].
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
  // Expects a non-null file; PrintParticles and Evaluate check the file before calling.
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
  // The archive and the guide are printed only when novel_ is 0.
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
  // A negative archive size prints nothing.
  const int size = std::max(archiveSize_, 0);
  const auto titled = [](const char* text, int perRow) {
    PrintMasOptions options;
    options.title = text;
    options.perRow = std::max(perRow, 1);
    return options;
  };
  PrintMas(file, archiveObjectives_.data(), 'f', size * std::max(functions_, 0),
           titled("MSwarm::PrintArays Pareto_obj\n", functions_));
  PrintMas(file, archivePositions_.data(), 'f', size * std::max(dimension_, 0),
           titled("MSwarm::PrintArays Pareto_pos\n", dimension_));
  // The flag and order arrays print 10 values per line.
  PrintMas(file, occupied_.data(), 'i', size, titled("MSwarm::PrintArays Pareto_pr\n", 10));
  PrintMas(file, order_.data(), 'i', size, titled("MSwarm::PrintArays Pareto_ind\n", 10));
}

}  // namespace common
