#pragma once
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "common/optim/optimizer_callbacks.h"
#include "common/optim/outer_iteration.h"

namespace common {

// The multi-objective outer iteration. Every iteration asks a callback for one candidate,
// or a batch of candidates, with their objective vectors and keeps a bounded Pareto set of
// mutually non-dominated candidates. Objectives are compared in minimisation form: those
// whose per-function flag is 0 are negated when a candidate is offered (all flags start
// at 1). The candidates of the set are its own: it frees them only through the delete
// callback, at the latest in its destructor.
//
// The set has `setSize` slots; each holds a candidate, its objective row (minimisation
// form) and an occupancy flag (1 = occupied). Occupied slots need not be contiguous.
class MOptIter : public OuterIteration {
 public:
  // A break count of 0 means numberIterations; a batch capacity of 0 (or less) the set size.
  // The print callback (may be null) writes a candidate's text into a buffer of
  // `printBufferSize` characters held by the iteration (0: no text is printed).
  MOptIter(int functions, int numberIterations, int iterationsPerCall, int setSize, void* data,
           float initialValue, float maxTime, DeleteCandidateFn deleteCandidate, PrintCandidateFn printCandidate,
           int printBufferSize, int breakCount, int batchCapacity, float secondTimeLimit, bool opt);
  virtual ~MOptIter();

  // Copies the per-function flags (0 maximise, 1 minimise) when their number equals the
  // number of functions and the data are valid; true when copied.
  bool SetObjectiveFlags(std::span<const int> flags);

  // -1000 for invalid sizes, -500 without any candidate callback, -501/-502/-503 without
  // compare, compare-with-random-tie or choose. `reset` empties the set first (deleting its
  // candidates). Then one Iterate call (or the gauge's Execute); returns the set count.
  // The single-candidate callback wins when both candidate callbacks are given;
  // compareRnd must be given but is not called.
  int Run(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
          ParetoCompareFn compareRnd, ChooseCandidateFn choose, bool reset);
  // At most iterations-per-call iterations; true when the run is finished.
  bool Iterate(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
               ParetoCompareFn compareRnd, ChooseCandidateFn choose);
  // One iteration's candidates; true when any of them entered the set.
  bool Step(NewParetoCandidateFn single, NewParetoCandidatesFn batch, ParetoCompareFn compare,
            ChooseCandidateFn choose);
  // Offers a candidate with its objectives in natural signs (the iteration owns the
  // candidate from now on; the array is not changed). True when it entered the set.
  bool AddPoint(void* candidate, const float* objectives, ParetoCompareFn compare, ChooseCandidateFn choose);
  // Offers a candidate with objectives already in minimisation form: members it dominates
  // or equals leave the set, a member that dominates it rejects it, and a full set asks
  // `choose` which member to give up (-1, a slot outside the set or an empty slot rejects).
  // A rejected candidate is deleted. True when it entered the set.
  bool UpdatePareto(void* candidate, const float* objectives, ParetoCompareFn compare, ChooseCandidateFn choose);
  // Marks the slot occupied, records it at `orderIndex` of the insertion-order list and
  // stores the candidate and a copy of its objectives (the set count is the caller's).
  void PutPoint(int slot, int orderIndex, void* candidate, const float* objectives);
  // Offers copies of the members of `other` (same delete callback, data and number of
  // functions) with their stored objectives. Refused (false) without a copy callback,
  // since both would then own the members.
  bool Merge(const MOptIter* other, ParetoCompareFn compare, ChooseCandidateFn choose, CopyCandidateFn copy);
  // Deletes every member and empties the set.
  void Reset();
  bool IsValidData() const { return functions_ > 0 && setSize_ > 0; }

  // "MOptIter Number: ..." after the title (none when empty); nothing without a file.
  void Print(std::FILE* file, std::string_view title = {}) const;
  // The members with their print texts (code page 1251); nothing without a file.
  void PrintPareto(std::FILE* file);
  // The set's arrays through the array printer; nothing without a file.
  void PrintArays(std::FILE* file, std::string_view title = {}) const;

  // With it, the gauge is shown the set count instead of a bare "found" state.
  void SetShowCount(bool show) { showCount_ = show; }

  int SetSize() const { return setSize_; }
  int SetCount() const { return setCount_; }
  bool Occupied(int slot) const { return InSet(slot) && occupied_[slot] == 1; }
  void* Candidate(int slot) const { return InSet(slot) ? candidates_[slot] : nullptr; }
  // The slot's objectives in minimisation form (empty for a slot outside the set).
  std::span<const float> Objectives(int slot) const;
  int Offered() const { return offered_; }

 private:
  bool InSet(int slot) const { return slot >= 0 && slot < setSize_; }
  float* Row(int slot) { return objectives_.data() + static_cast<size_t>(slot) * functions_; }
  // Deletes the slot's candidate and marks the slot free (the count is the caller's).
  void FreeSlot(int slot);
  void ReportCount(int before);

  PrintCandidateFn print_;
  int functions_;  // objectives of a candidate
  int setSize_;  // slots of the Pareto set
  int setCount_ = 0;  // occupied slots
  // The Pareto set, one entry (or row of functions_) per slot, beside the candidates.
  std::vector<float> objectives_;  // functions_ per slot, minimisation form
  std::vector<int> occupied_;  // per slot: 1 occupied, 0 free
  std::vector<int> order_;  // slots in the order their candidates entered
  std::vector<float> work_;    // objectives written by the single-candidate callback
  std::vector<int> flags_;     // per function: 0 maximise (negated), 1 minimise
  std::vector<float> offer_;   // the offered objectives in minimisation form
  int batchCapacity_;  // candidates a batch callback may return
  std::vector<void*> batchCandidates_;  // a batch callback's output, kept between steps
  std::vector<float> batchObjectives_;
  int offered_ = 0;  // candidates offered in this run
  bool showCount_ = false;
  std::vector<char> printBuffer_;  // the print callback's text
};

}  // namespace common
