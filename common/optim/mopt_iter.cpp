/*
 * Keeps a bounded Pareto set for the multi-objective outer iteration. Run checks the callbacks,
 * may empty the set, and hands Iterate to Execute. Iterate drives Step through IterateSteps, and
 * each Step takes one candidate or a batch from a callback and passes each to AddPoint. AddPoint
 * rewrites the objectives into minimisation form in offer_ and passes them to UpdatePareto, which
 * compares them with the members, frees the members they beat through FreeSlot and stores the
 * newcomer with PutPoint. The per-slot arrays share slot indices, and setCount_ must equal the
 * number of occupied flags, because the walks stop once that many members are seen.
 */
#include "common/optim/mopt_iter.h"

#include <algorithm>

#include "common/report/array_printer.h"
#include "common/optim/swarm_texts.h"

namespace common {

namespace {

// Clamps a negative argument to zero before it becomes a size, so a bad count gives an empty array
// instead of a huge allocation.
size_t Size(int n) { return static_cast<size_t>(std::max(n, 0)); }

}  // namespace

// The last base argument is the slot count: setSize when both functions and setSize are positive,
// otherwise 0. Every per-slot array below takes its length from candidates_.size().
MOptIter::MOptIter(int functions, int numberIterations, int iterationsPerCall, int setSize, void* data,
                   float initialValue, float maxTime, DeleteCandidateFn deleteCandidate,
                   PrintCandidateFn printCandidate, int printBufferSize, int breakCount, int batchCapacity,
                   float secondTimeLimit, bool opt)
    : OuterIteration(numberIterations, iterationsPerCall, breakCount, maxTime, secondTimeLimit, data, initialValue,
                     deleteCandidate, opt, functions > 0 && setSize > 0 ? Size(setSize) : 0),
      print_(printCandidate),
      functions_(functions),
      setSize_(setSize) {
  // Invalid sizes leave every array empty; IsValidData keeps the iteration from using them.
  const size_t slots = candidates_.size();
  // Objectives per slot; with invalid sizes it is 0, so work_, flags_ and offer_ are empty as
  // well.
  const size_t row = IsValidData() ? Size(functions) : 0;
  objectives_.assign(slots * row, 0.0f);
  occupied_.assign(slots, 0);
  order_.assign(slots, 0);
  work_.assign(row, 0.0f);
  flags_.assign(row, 1);
  offer_.assign(row, 0.0f);
  // A non-positive capacity falls back to the set size: batchCapacity 0 with setSize 20 gives 20,
  // and a negative setSize then gives 0.
  batchCapacity_ = batchCapacity > 0 ? batchCapacity : std::max(setSize, 0);
  if (IsValidData()) {
    // The batch arrays are sized only for valid data; Step checks IsValidData before it touches
    // them.
    batchCandidates_.assign(Size(batchCapacity_), nullptr);
    batchObjectives_.assign(Size(batchCapacity_) * row, 0.0f);
  }
  printBuffer_.assign(Size(printBufferSize), '\0');
}

MOptIter::~MOptIter() = default;

void MOptIter::FreeSlot(int slot) {
  void* candidate = candidates_[slot];
  // Cleared before the callback runs, so no later walk (or the destructor) sees it again.
  candidates_[slot] = nullptr;
  occupied_[slot] = 0;
  DeleteCandidate(candidate);
}

// For a free slot inside the set, this still shows the row last stored there, because FreeSlot
// does not clear the row.
std::span<const float> MOptIter::Objectives(int slot) const {
  if (!InSet(slot)) return {};
  return {objectives_.data() + static_cast<size_t>(slot) * functions_, Size(functions_)};
}

// Only later offers use the new flags; rows already in the set keep the signs they were stored
// with.
bool MOptIter::SetObjectiveFlags(std::span<const int> flags) {
  if (!IsValidData() || flags.size() != Size(functions_)) return false;
  std::copy(flags.begin(), flags.end(), flags_.begin());
  return true;
}

// Frees any slot that is flagged occupied or still holds a pointer, so a candidate whose flag was
// already cleared is deleted too.
void MOptIter::Reset() {
  for (int slot = 0; slot < static_cast<int>(candidates_.size()); ++slot) {
    if (occupied_[slot] == 1 || candidates_[slot]) FreeSlot(slot);
  }
  std::fill(order_.begin(), order_.end(), 0);
  setCount_ = 0;
}

// The checks run in this order, so the first failing one decides the result: with neither compare
// nor choose the result is -501.
int MOptIter::Run(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
                  ParetoCompareFn compareRnd, ChooseCandidateFn choose, bool reset) {
  if (!IsValidData()) return -1000;
  if (!single && !batch) return -500;
  if (!compare) return -501;
  if (!compareRnd) return -502;
  if (!choose) return -503;
  if (reset) Reset();
  // offered_ counts only the offers made during this run.
  offered_ = 0;
  Execute([&] { Iterate(single, batch, compare, compareRnd, choose); });
  return setCount_;
}

bool MOptIter::Iterate(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
                       ParetoCompareFn /*compareRnd*/, ChooseCandidateFn choose) {
  if (!IsValidData()) return true;
  // Before the steps run, the gauge is shown the count as it stands.
  if (gauge_ && showCount_) {
    const float count = static_cast<float>(setCount_);
    gauge_->SetFound(&count);
  }
  return IterateSteps([&] { return Step(single, batch, compare, choose); });
}

bool MOptIter::Step(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
                    ChooseCandidateFn choose) {
  if (!IsValidData()) return false;
  bool improved = false;
  // When both callbacks are given, the single one is used. A produced flag of 0 means nothing was
  // offered, and the step reports no improvement.
  if (single) {
    int produced = 0;
    void* candidate = single(data_, work_.data(), functions_, &produced);
    if (produced) improved = AddPoint(candidate, work_.data(), compare, choose);
    return improved;
  }
  if (!batch) return false;
  // The batch arrays live as long as the iteration: a step allocates nothing.
  const int written = batch(data_, batchCandidates_.data(), batchObjectives_.data(), functions_, batchCapacity_);
  // Guards against a callback that reports more than the arrays hold: 25 written with a capacity
  // of 20 reads 20, and a negative count reads none.
  const int n = std::clamp(written, 0, batchCapacity_);
  for (int i = 0; i < n; ++i) {
    void* candidate = batchCandidates_[i];
    // The entry is cleared before AddPoint, so the reused array never keeps a pointer that the set
    // now owns or has deleted.
    batchCandidates_[i] = nullptr;
    if (AddPoint(candidate, batchObjectives_.data() + static_cast<size_t>(i) * functions_, compare, choose))
      improved = true;
  }
  return improved;
}

bool MOptIter::AddPoint(void* candidate, const float* objectives, ParetoCompareFn compare,
                        ChooseCandidateFn choose) {
  if (!IsValidData() || !objectives) {
    DeleteCandidate(candidate);
    return false;
  }
  // With flags {1,0} and objectives {3,5}, offer_ becomes {3,-5}; the caller's array is not
  // changed.
  for (int j = 0; j < functions_; ++j) offer_[j] = flags_[j] == 0 ? -objectives[j] : objectives[j];
  ++offered_;
  const bool entered = UpdatePareto(candidate, offer_.data(), compare, choose);
  // Without opt_, the first offered candidate stops the run.
  if (!opt_) control_.SetStop();
  return entered;
}

bool MOptIter::UpdatePareto(void* candidate, const float* objectives, ParetoCompareFn compare,
                            ChooseCandidateFn choose) {
  if (!IsValidData() || !objectives || !compare) {
    DeleteCandidate(candidate);
    return false;
  }
  // The count from before the walk lets ReportCount tell whether the set size changed.
  const int before = setCount_;
  int count = setCount_;
  int target = -1;  // lowest free slot seen
  bool accepted = true;
  // Every member present at the start is compared, however many of them the walk frees.
  const int present = count;
  int seen = 0;
  // Free slots that lie before the last member still count as possible targets; the walk ends once
  // every original member is compared, or when a member dominates the newcomer.
  for (int slot = 0; slot < setSize_ && seen < present; ++slot) {
    if (occupied_[slot] != 1) {
      if (target < 0) target = slot;
      continue;
    }
    ++seen;
    // The member's row comes first, the newcomer second. Results other than 0 and 1 leave both in
    // the set.
    const int c = compare(data_, Row(slot), objectives, slot, -1, functions_);
    if (c == 0) {  // the newcomer is at least as good everywhere
      FreeSlot(slot);
      --count;
      if (target < 0) target = slot;
    } else if (c == 1) {  // a member dominates the newcomer
      accepted = false;
      break;
    }
  }
  // The set is still full after the walk, so room must come from a member that choose gives up.
  if (accepted && count >= setSize_) {
    const int slot = choose ? choose(data_, candidates_.data(), candidate, objectives, occupied_.data(), 1, 1,
                                     setSize_, count)
                            : -1;
    // A slot outside the set or an empty one is no member to give up.
    if (InSet(slot) && occupied_[slot] == 1) {
      FreeSlot(slot);
      --count;
      target = slot;
    } else {
      accepted = false;
    }
  }
  if (accepted) {
    // Slots below the lowest free one are all occupied, so that slot is at most the count;
    // with no free slot seen, slot `count` is the first free one.
    const int slot = target >= 0 ? std::min(target, count) : count;
    // The count before the insertion is the order index, so the newcomer goes at the end of the
    // insertion-order list.
    PutPoint(slot, count, candidate, objectives);
    ++count;
  } else {
    DeleteCandidate(candidate);
  }
  setCount_ = count;
  ReportCount(before);
  return accepted;
}

// Without showCount_ the gauge gets null on every offer; with it, only a change in the count is
// reported.
void MOptIter::ReportCount(int before) {
  if (!gauge_) return;
  if (!showCount_) {
    gauge_->SetFound(nullptr);
  } else if (setCount_ != before) {
    const float count = static_cast<float>(setCount_);
    gauge_->SetFound(&count);
  }
}

// An order index outside the set skips the order entry, but the slot is still filled.
void MOptIter::PutPoint(int slot, int orderIndex, void* candidate, const float* objectives) {
  if (!InSet(slot) || !objectives) return;
  occupied_[slot] = 1;
  if (InSet(orderIndex)) order_[orderIndex] = slot;
  candidates_[slot] = candidate;
  std::copy(objectives, objectives + functions_, Row(slot));
}

// Every member's pointer and row is collected before any offer, then copies made by `copy` are
// offered, so other's members stay with other. The rows are already in minimisation form, so they
// go to UpdatePareto and not AddPoint, which would negate them a second time.
bool MOptIter::Merge(const MOptIter* other, ParetoCompareFn compare, ChooseCandidateFn choose,
                     CopyCandidateFn copy) {
  if (!other || !copy || !SameOwner(*other) || other->functions_ != functions_) return false;
  // Taken first: the offers change this set, which may be `other` itself.
  std::vector<const void*> members;
  std::vector<float> rows;
  int taken = 0;
  for (int slot = 0; slot < other->setSize_ && taken < other->setCount_; ++slot) {
    if (other->occupied_[slot] != 1) continue;
    ++taken;
    members.push_back(other->candidates_[slot]);
    const std::span<const float> row = other->Objectives(slot);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  for (size_t i = 0; i < members.size(); ++i)
    UpdatePareto(copy(data_, members[i]), rows.data() + i * Size(functions_), compare, choose);
  return true;
}

// Prints the title through PrintTitle, then the sizes and the iteration limits read from control_.
void MOptIter::Print(std::FILE* file, std::string_view title) const {
  if (!file) return;
  PrintTitle(file, title);
  std::fprintf(file, "MOptIter Number: Functions=%d Pareto=%d Iterations=%d Break=%d\n", functions_, setSize_,
               control_.NumberIterations(), control_.BreakCount());
  std::fflush(file);
}

// Walks every slot, not just setCount_ of them, and prints each occupied slot with its 1-based
// number and order_[slot].
void MOptIter::PrintPareto(std::FILE* file) {
  if (!file) return;
  std::fprintf(file, swarm_text::kParetoCount, setCount_);
  for (int slot = 0; slot < static_cast<int>(occupied_.size()); ++slot) {
    if (occupied_[slot] != 1) continue;
    std::fprintf(file, swarm_text::kParetoPoint, slot + 1, order_[slot]);
    std::fputs("\n", file);
    if (print_ && !printBuffer_.empty()) {
      // No text from an earlier member, and never an unterminated one.
      printBuffer_.front() = '\0';
      print_(data_, candidates_[slot], Row(slot), functions_, printBuffer_.data(),
             static_cast<int>(printBuffer_.size()));
      printBuffer_.back() = '\0';
      std::fprintf(file, "%s\n", printBuffer_.data());
    }
    std::fputs("\n", file);
  }
  std::fputs("\n", file);
  std::fflush(file);
}

// Prints the raw arrays, so free slots appear with whatever they held last.
void MOptIter::PrintArays(std::FILE* file, std::string_view title) const {
  if (!file) return;
  PrintTitle(file, title);
  const int slots = static_cast<int>(candidates_.size());
  PrintMasOptions rows;
  rows.title = "MOptIter::PrintArays Pareto_obj\n";
  // One row of the objective array per line; with 0 functions this still gives 1 per line.
  rows.perRow = std::max(functions_, 1);
  PrintMas(file, objectives_.data(), 'f', static_cast<int>(objectives_.size()), rows);
  PrintMasOptions list;
  list.title = "MOptIter::PrintArays Pareto_pos\n";
  PrintMas(file, candidates_.data(), 'p', slots, list);
  list.title = "MOptIter::PrintArays Pareto_pr\n";
  PrintMas(file, occupied_.data(), 'i', slots, list);
  list.title = "MOptIter::PrintArays Pareto_ind\n";
  PrintMas(file, order_.data(), 'i', slots, list);
}

}  // namespace common
