/*
 * Tests MOptIter, a fixed-size Pareto archive of opaque candidate pointers whose objectives it
 * copies into slots. Candidates come from a Ledger that records every creation, copy and deletion.
 * Scripted callbacks decide what each generator call produces and which slot a full set gives up.
 * The tests check UpdatePareto's enter, replace and delete rules, and ownership across Run, reset
 * runs, AddPoint, Merge, Reset and destruction. They also cover the stopping rules, the argument
 * codes, objective flags, gauge reports and printed text. ExpectNothingLeft after each scope
 * proves no candidate outlives the set that owned it.
 */
#include "common/optim/mopt_iter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/optim/pareto.h"
#include "common/optim/tests/outer_iteration_test_support.h"
#include "platform/random.h"
#include "common/testing/printer_test_support.h"

namespace {

using outer_test::Candidate;
using outer_test::IdOf;
using outer_test::Ledger;
using Vec = std::vector<float>;

// Id of the candidate under test, kept apart from the held ids 1, 2, 3 and so on.
constexpr int kNewId = 100;
constexpr float kNoLimit = 1e9f;

// Defaults for MakeSet. Tests override fields with designated initialisers, which must keep this
// declaration order.
struct SetOptions {
  int size = 3;
  int functions = 2;
  int nit = 10;
  int perCall = 10;
  int breakCount = 0;
  bool opt = true;
  common::PrintCandidateFn print = nullptr;
  int bufferSize = 0;
  int batchCapacity = 0;
};

// The ledger is the data pointer passed to every callback. outer_test::DeleteCandidate is how the
// set frees the members it drops.
common::MOptIter MakeSet(Ledger& ledger, const SetOptions& o) {
  return common::MOptIter(o.functions, o.nit, o.perCall, o.size, &ledger, 0.0f, kNoLimit, outer_test::DeleteCandidate,
                          o.print, o.bufferSize, o.breakCount, o.batchCapacity, kNoLimit, o.opt);
}

// The id held in each slot, -1 for an empty slot (which must hold no pointer either).
std::vector<int> SlotIds(const common::MOptIter& it) {
  // Checks, on the way, that a free slot holds no stale pointer.
  std::vector<int> ids;
  for (int slot = 0; slot < it.SetSize(); ++slot) {
    if (!it.Occupied(slot)) {
      EXPECT_EQ(it.Candidate(slot), nullptr) << "free slot " << slot << " keeps a pointer";
    }
    ids.push_back(it.Occupied(slot) ? IdOf(it.Candidate(slot)) : -1);
  }
  return ids;
}

// Count of occupied slots in a SlotIds result.
int Members(const std::vector<int>& slots) {
  int n = 0;
  for (int id : slots) n += id >= 0;
  return n;
}

// State of the scripted choose callback: the slot it names and what it was shown.
struct ChooseScript {
  int slot = -1;
  int calls = 0;
  std::vector<int> flags;
  std::vector<int> heldIds;
  int newId = -1, one = 0, alsoOne = 0, size = 0, count = 0;
};

// Records what UpdatePareto shows the choose callback, then returns the scripted slot. -1, a slot
// past the end and a negative slot are all cases where the newcomer is refused.
int ScriptedChoose(void* data, void* const* held, const void* newCandidate, const float*, const int* occupied,
                   int one, int alsoOne, int size, int count) {
  // data is the Ledger, and its user field carries this script.
  auto* script = static_cast<ChooseScript*>(static_cast<Ledger*>(data)->user);
  ++script->calls;
  script->flags.assign(occupied, occupied + size);
  script->heldIds.clear();
  for (int i = 0; i < size; ++i) script->heldIds.push_back(IdOf(held[i]));
  script->newId = IdOf(newCandidate);
  script->one = one;
  script->alsoOne = alsoOne;
  script->size = size;
  script->count = count;
  return script->slot;
}

// Worked case, "dominates two": {4.5, 4} beats {5, 5} (id 2, slot 1) and {6, 4} (id 4, slot 3). It
// does not beat {1, 9} or {2, 8}. Ids 2 and 4 are deleted, the newcomer takes slot 1, the lower
// freed slot, and slot 3 stays empty. The choose callback is asked only when a non-dominated
// newcomer meets a full set. A full set with a dominated member just replaces that member.
TEST(MOptIter, UpdateParetoTable) {
  const std::vector<Vec> four = {{1, 9}, {5, 5}, {2, 8}, {6, 4}};  // mutually non-dominated
  const std::vector<Vec> two = {{1, 9}, {5, 5}};
  const std::vector<Vec> three = {{1, 9}, {5, 5}, {2, 8}};
  struct Case {
    const char* name;
    int size;
    std::vector<Vec> held;  // offered first: they fill slots 0, 1, ... with ids 1, 2, ...
    Vec offered;            // the newcomer, id 100
    bool random;            // RandomPickFlagged chooses; else ScriptedChoose names `chosen`
    int chosen;
    bool entered;
    std::vector<int> slots;    // ids per slot afterwards
    std::vector<int> deleted;  // by this offer
    int chooseCalls;
  };
  const std::vector<Case> cases = {
      {"dominates two, takes the lower slot", 5, four, {4.5f, 4}, false, -1, true, {1, kNewId, 3, -1, -1}, {2, 4}, 0},
      {"dominates every member", 4, four, {0, 0}, false, -1, true, {kNewId, -1, -1, -1}, {1, 2, 3, 4}, 0},
      {"equal point replaces the held one", 3, two, {5, 5}, false, -1, true, {1, kNewId, -1}, {2}, 0},
      {"dominated newcomer is deleted", 3, two, {6, 6}, false, -1, false, {1, 2, -1}, {kNewId}, 0},
      {"non-dominated newcomer takes a free slot", 3, two, {3, 7}, false, -1, true, {1, 2, kNewId}, {}, 0},
      {"full set, random member replaced", 3, three, {3, 7}, true, -1, true, {}, {}, 0},
      {"full set, chosen member replaced", 2, two, {3, 7}, false, 0, true, {kNewId, 2}, {1}, 1},
      {"full set, choose rejects", 2, two, {3, 7}, false, -1, false, {1, 2}, {kNewId}, 1},
      {"full set, slot past the end", 2, two, {3, 7}, false, 2, false, {1, 2}, {kNewId}, 1},
      {"full set, negative slot", 2, two, {3, 7}, false, -5, false, {1, 2}, {kNewId}, 1},
      {"full set, a dominated member makes room", 2, two, {4, 4}, false, -1, true, {1, kNewId}, {2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ledger ledger;
    ChooseScript choose;
    choose.slot = c.chosen;
    ledger.user = &choose;
    std::vector<int> slots = c.slots, deleted = c.deleted;
    {
      // The set is scoped so its destruction is part of what ExpectNothingLeft checks.
      common::MOptIter it = MakeSet(ledger, {.size = c.size});
      for (size_t i = 0; i < c.held.size(); ++i) {
        ASSERT_TRUE(it.UpdatePareto(ledger.Make(static_cast<int>(i) + 1), c.held[i].data(),
                                    common::ParetoCompareCallback, ScriptedChoose));
      }
      ASSERT_EQ(it.SetCount(), static_cast<int>(c.held.size()));
      ASSERT_EQ(choose.calls, 0);
      ledger.deleted.clear();

      common::ChooseCandidateFn chooser = ScriptedChoose;
      if (c.random) {
        // The member the same seed picks.
        platform::Srand(21);
        const std::vector<int> full(static_cast<size_t>(c.size), 1);
        // After Srand(21), PickFlagged predicts the member RandomPickFlagged will give up, because
        // the generator is reseeded to 21 before the offer. Ids match slots, so slot pick holds id
        // pick + 1.
        const int pick = common::PickFlagged(full.data(), c.size, c.size);
        slots = {1, 2, 3};
        slots[static_cast<size_t>(pick)] = kNewId;
        deleted = {pick + 1};
        platform::Srand(21);
        chooser = common::RandomPickFlagged;
      }
      EXPECT_EQ(it.UpdatePareto(ledger.Make(kNewId), c.offered.data(), common::ParetoCompareCallback, chooser),
                c.entered);
      EXPECT_EQ(SlotIds(it), slots);
      EXPECT_EQ(it.SetCount(), Members(slots));
      EXPECT_EQ(ledger.deleted, deleted);
      EXPECT_EQ(choose.calls, c.chooseCalls);
      if (choose.calls > 0) {
        // The choose callback sees the whole full set and its occupancy flags.
        EXPECT_EQ(choose.flags, std::vector<int>(static_cast<size_t>(c.size), 1));
        EXPECT_EQ(choose.heldIds, (std::vector<int>{1, 2}));
        EXPECT_EQ(choose.newId, kNewId);
        EXPECT_EQ(choose.one, 1);
        EXPECT_EQ(choose.alsoOne, 1);
        EXPECT_EQ(choose.size, c.size);
        EXPECT_EQ(choose.count, c.size);
      }
      for (int slot = 0; slot < it.SetSize(); ++slot) {
        if (slots[static_cast<size_t>(slot)] == kNewId) {
          const auto row = it.Objectives(slot);
          // The newcomer's slot holds the objectives it was offered with.
          EXPECT_EQ(Vec(row.begin(), row.end()), c.offered);
        }
      }
    }
    outer_test::ExpectNothingLeft(ledger);
  }
}

// What the candidate callbacks hand out. Single: one entry per call, nothing for a
// candidate that is not produced (past the end too). Batch: one list of rows per call.
struct ParetoScript {
  std::vector<std::optional<Vec>> singles;
  std::vector<std::vector<Vec>> batches;
  size_t nextSingle = 0, nextBatch = 0;
  int calls = 0;
  int nextId = 1;
  int lastCapacity = -1;
  std::vector<Candidate*> unproduced;
};

ParetoScript& ScriptOf(void* data) { return *static_cast<ParetoScript*>(static_cast<Ledger*>(data)->user); }

// Unproduced pointers get ids 500 + calls, apart from the offered ids that count up from nextId.
void* GenerateOne(void* data, float* objectives, int functions, int* produced) {
  ParetoScript& s = ScriptOf(data);
  ++s.calls;
  auto* ledger = static_cast<Ledger*>(data);
  const std::optional<Vec> v = s.nextSingle < s.singles.size() ? s.singles[s.nextSingle++] : std::nullopt;
  if (!v) {
    Candidate* c = ledger->Make(500 + s.calls);  // the callback's own, not offered
    s.unproduced.push_back(c);
    return c;
  }
  for (int j = 0; j < functions; ++j) objectives[j] = (*v)[static_cast<size_t>(j)];
  *produced = 1;
  return ledger->Make(s.nextId++, 0.0f, *v);
}

// Rows past capacity are dropped. The return value is the number written, and 0 once the scripted
// batches run out.
int GenerateBatch(void* data, void** candidates, float* objectives, int functions, int capacity) {
  ParetoScript& s = ScriptOf(data);
  ++s.calls;
  s.lastCapacity = capacity;
  if (s.nextBatch >= s.batches.size()) return 0;
  const std::vector<Vec>& batch = s.batches[s.nextBatch++];
  int n = 0;
  for (const Vec& v : batch) {
    if (n == capacity) break;
    candidates[n] = static_cast<Ledger*>(data)->Make(s.nextId++, 0.0f, v);
    for (int j = 0; j < functions; ++j) objectives[n * functions + j] = v[static_cast<size_t>(j)];
    ++n;
  }
  return n;
}

// The pointers are still alive, which shows the run ignored them; the test then frees them itself.
void ReleaseUnproduced(Ledger& ledger, ParetoScript& script) {
  for (Candidate* c : script.unproduced) {
    EXPECT_TRUE(ledger.alive.count(c)) << "an unproduced candidate was deleted";
    ledger.Release(c);
  }
  script.unproduced.clear();
}

// Run takes either the single or the batch generator, the two compare callbacks, the choose
// callback, and the reset flag.
int RunSingle(common::MOptIter& it, bool reset = false) {
  return it.Run(GenerateOne, nullptr, common::ParetoCompareCallback, common::ParetoCompareRnd,
                common::RandomPickFlagged, reset);
}

int RunBatch(common::MOptIter& it, bool reset = false) {
  return it.Run(nullptr, GenerateBatch, common::ParetoCompareCallback, common::ParetoCompareRnd,
                common::RandomPickFlagged, reset);
}

// First run: id 3 {6, 6} loses to {5, 5}, and id 5 {3, 7} finds {1, 9}, {5, 5} and {2, 8} holding
// all three slots, so one member chosen at random is deleted. Reset run: the three old members go,
// then 7 {3, 3} beats 6 {4, 4}, 10 {7, 7} is dominated, and 11 {0.5, 0.5} beats 7, 8 and 9. That
// gives 3 + 5 = 8 deletions.
TEST(MOptIter, OwnershipAcrossRunsMergeResetAndDestruction) {
  platform::Srand(3);
  Ledger ledger;
  ParetoScript script;
  ledger.user = &script;
  // Ids 1-5; 3 is dominated at once, 5 finds the set full.
  script.singles = {Vec{1, 9}, Vec{5, 5}, Vec{6, 6}, Vec{2, 8}, std::nullopt, Vec{3, 7}};
  // Ids from 6 on: 7 pushes out 6; 10 is dominated; 11 dominates everything held.
  script.batches = {{{4, 4}, {3, 3}}, {}, {{1, 6}, {6, 1}}, {{7, 7}}, {{0.5f, 0.5f}}};
  {
    common::MOptIter a = MakeSet(ledger, {.size = 3, .nit = 11, .perCall = 6});
    EXPECT_EQ(RunSingle(a), 3);
    EXPECT_EQ(a.Offered(), 5);
    ASSERT_EQ(ledger.deleted.size(), 2u);
    EXPECT_EQ(ledger.deleted[0], 3);
    const int pushedOut = ledger.deleted[1];
    EXPECT_TRUE(pushedOut == 1 || pushedOut == 2 || pushedOut == 4) << pushedOut;
    EXPECT_EQ(Members(SlotIds(a)), 3);

    // A reset run frees the members of the first run before it starts.
    ledger.deleted.clear();
    EXPECT_EQ(RunBatch(a, /*reset=*/true), 1);
    EXPECT_EQ(script.lastCapacity, 3);  // batch capacity 0 means the set size
    EXPECT_EQ(a.Iteration(), 11);
    EXPECT_EQ(ledger.deleted.size(), 8u);  // three old members, 6, 10, then 7, 8 and 9
    EXPECT_EQ(SlotIds(a), (std::vector<int>{11, -1, -1}));

    EXPECT_TRUE(a.AddPoint(ledger.Make(40), Vec{0.4f, 0.6f}.data(), common::ParetoCompareCallback,
                           common::RandomPickFlagged));
    EXPECT_EQ(SlotIds(a), (std::vector<int>{11, 40, -1}));

    common::MOptIter b = MakeSet(ledger, {.size = 3});
    EXPECT_TRUE(b.AddPoint(ledger.Make(60), Vec{0.1f, 0.9f}.data(), common::ParetoCompareCallback,
                           common::RandomPickFlagged));
    EXPECT_TRUE(b.AddPoint(ledger.Make(61), Vec{0.9f, 0.1f}.data(), common::ParetoCompareCallback,
                           common::RandomPickFlagged));

    // Without a copy both sets would own 60 and 61.
    EXPECT_FALSE(a.Merge(&b, common::ParetoCompareCallback, common::RandomPickFlagged, nullptr));
    EXPECT_EQ(SlotIds(a), (std::vector<int>{11, 40, -1}));
    EXPECT_EQ(SlotIds(b), (std::vector<int>{60, 61, -1}));
    common::MOptIter threeFunctions = MakeSet(ledger, {.size = 3, .functions = 3});
    EXPECT_FALSE(a.Merge(&threeFunctions, common::ParetoCompareCallback, common::RandomPickFlagged,
                         outer_test::CopyCandidate));

    ledger.deleted.clear();
    // 60 {0.1, 0.9} and 61 {0.9, 0.1} are not dominated by 11 or 40. The first copy fills the free
    // slot and the second meets a full set, so one candidate is deleted. b keeps its own
    // originals.
    EXPECT_TRUE(a.Merge(&b, common::ParetoCompareCallback, common::RandomPickFlagged, outer_test::CopyCandidate));
    EXPECT_EQ(a.SetCount(), 3);
    EXPECT_EQ(ledger.copies, 2);
    EXPECT_EQ(ledger.deleted.size(), 1u);  // the fourth member found the set full
    EXPECT_EQ(SlotIds(b), (std::vector<int>{60, 61, -1}));

    ledger.deleted.clear();
    // Reset deletes every member and frees every slot.
    a.Reset();
    EXPECT_EQ(a.SetCount(), 0);
    EXPECT_EQ(SlotIds(a), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(ledger.deleted.size(), 3u);
  }
  ReleaseUnproduced(ledger, script);
  outer_test::ExpectNothingLeft(ledger);
}

// With breakCount 3, each empty batch is an iteration with no improvement, so the run stops after
// three calls, returns 0 and marks the control finished.
TEST(MOptIter, EmptyBatchIsAnIterationWithoutImprovement) {
  Ledger ledger;
  ParetoScript script;  // no batches: every call returns 0 candidates
  ledger.user = &script;
  common::MOptIter it = MakeSet(ledger, {.size = 3, .nit = 10, .breakCount = 3});
  EXPECT_EQ(RunBatch(it), 0);
  EXPECT_EQ(it.Iteration(), 3);
  EXPECT_EQ(it.Stagnation(), 3);
  EXPECT_EQ(script.calls, 3);
  EXPECT_EQ(it.Offered(), 0);
  EXPECT_TRUE(it.Control().Finished());
}

// With opt false, the unproduced first call still counts as iteration 1. The second call offers
// {1, 9}, the run stops and returns 1, and {5, 5} is never asked for.
TEST(MOptIter, OptZeroStopsAfterTheFirstOffer) {
  {
    Ledger ledger;
    ParetoScript script;
    script.singles = {std::nullopt, Vec{1, 9}, Vec{5, 5}};
    ledger.user = &script;
    {
      common::MOptIter it = MakeSet(ledger, {.size = 3, .opt = false});
      EXPECT_EQ(RunSingle(it), 1);
      EXPECT_EQ(script.calls, 2);
      EXPECT_EQ(it.Iteration(), 1);  // the unproduced call counts, the stopping one does not
      EXPECT_EQ(it.Offered(), 1);
    }
    ReleaseUnproduced(ledger, script);
    outer_test::ExpectNothingLeft(ledger);
  }
  {
    // A batch already handed over is offered whole: none of it may leak.
    Ledger ledger;
    ParetoScript script;
    script.batches = {{{1, 9}, {5, 5}, {6, 6}}, {{2, 8}}};
    ledger.user = &script;
    {
      common::MOptIter it = MakeSet(ledger, {.size = 3, .opt = false});
      EXPECT_EQ(RunBatch(it), 2);
      EXPECT_EQ(script.calls, 1);
      EXPECT_EQ(it.Iteration(), 0);
      EXPECT_EQ(it.Offered(), 3);
    }
    outer_test::ExpectNothingLeft(ledger);
  }
}

// Invalid sizes (zero or negative objectives or slots) give -1000 before any callback is checked.
// Then a missing generator gives -500, then the compare, compare-rnd and choose callbacks give
// -501, -502 and -503 in that order. On an invalid set, Iterate reports done, AddPoint and
// SetObjectiveFlags refuse, and no generator is called.
TEST(MOptIter, RunCodesAndInvalidSizes) {
  using common::ParetoCompareCallback;
  using common::ParetoCompareRnd;
  using common::RandomPickFlagged;
  struct Case {
    int functions, size;
    common::NewParetoCandidateFn single;
    common::NewParetoCandidatesFn batch;
    common::ParetoCompareFn compare, compareRnd;
    common::ChooseCandidateFn choose;
    int expected;
  };
  const std::vector<Case> cases = {
      {0, 3, GenerateOne, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, -1000},
      {-2, 3, GenerateOne, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, -1000},
      {2, 0, GenerateOne, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, -1000},
      {2, -1, GenerateOne, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, -1000},
      {2, 3, nullptr, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, -500},
      {2, 3, GenerateOne, nullptr, nullptr, ParetoCompareRnd, RandomPickFlagged, -501},
      {2, 3, nullptr, GenerateBatch, ParetoCompareCallback, nullptr, RandomPickFlagged, -502},
      {2, 3, GenerateOne, GenerateBatch, ParetoCompareCallback, ParetoCompareRnd, nullptr, -503},
      {2, 3, GenerateOne, nullptr, ParetoCompareCallback, ParetoCompareRnd, RandomPickFlagged, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Ledger ledger;
    ParetoScript script;
    // The row has three values but a set of two objectives reads only the first two.
    script.singles = {Vec{1, 2, 3}};
    ledger.user = &script;
    {
      common::MOptIter it = MakeSet(ledger, {.size = c.size, .functions = c.functions, .nit = 1});
      EXPECT_EQ(it.IsValidData(), c.expected != -1000);
      EXPECT_EQ(it.Run(c.single, c.batch, c.compare, c.compareRnd, c.choose, true), c.expected);
      if (!it.IsValidData()) {
        EXPECT_TRUE(it.Iterate(GenerateOne, GenerateBatch, ParetoCompareCallback, ParetoCompareRnd,
                               RandomPickFlagged));
        EXPECT_FALSE(it.AddPoint(ledger.Make(77), Vec{1, 2, 3}.data(), ParetoCompareCallback, RandomPickFlagged));
        EXPECT_FALSE(it.SetObjectiveFlags(std::vector<int>{}));
        EXPECT_EQ(script.calls, 0);
        it.PrintPareto(nullptr);
      }
    }
    outer_test::ExpectNothingLeft(ledger);
  }
}

// A flag of 0 negates that objective before comparison and storage. {5, 3} is held as {-5, 3}, {6,
// 3} becomes {-6, 3} and dominates it, and {4, 2.5} becomes {-4, 2.5}, which is better only in the
// second objective and so enters beside id 2.
TEST(MOptIter, FlagZeroMaximisesAnObjective) {
  Ledger ledger;
  {
    common::MOptIter it = MakeSet(ledger, {.size = 3});
    EXPECT_FALSE(it.SetObjectiveFlags(std::vector<int>{0, 1, 1}));  // wrong length: unchanged
    EXPECT_TRUE(it.SetObjectiveFlags(std::vector<int>{0, 1}));
    const Vec first = {5, 3};
    EXPECT_TRUE(it.AddPoint(ledger.Make(1), first.data(), common::ParetoCompareCallback, common::RandomPickFlagged));
    EXPECT_EQ(first, (Vec{5, 3}));  // the caller's array is left alone
    const auto row = it.Objectives(0);
    EXPECT_EQ(Vec(row.begin(), row.end()), (Vec{-5, 3}));
    // A larger first objective is better now.
    EXPECT_TRUE(it.AddPoint(ledger.Make(2), Vec{6, 3}.data(), common::ParetoCompareCallback,
                            common::RandomPickFlagged));
    EXPECT_EQ(ledger.deleted, std::vector<int>{1});
    EXPECT_TRUE(it.AddPoint(ledger.Make(3), Vec{4, 2.5f}.data(), common::ParetoCompareCallback,
                            common::RandomPickFlagged));
    EXPECT_EQ(SlotIds(it), (std::vector<int>{2, 3, -1}));
  }
  outer_test::ExpectNothingLeft(ledger);
}

// Each gauge tick runs one Iterate. With the count shown, SetFound gets the count before each
// offer and again when it changes: 2 stays 2 for the dominated {6, 6}, and {0, 0} turns 2 into 1.
// Without it, SetFound null appears only on ticks that offered a candidate, and not on tick 5.
// SetPar gets the iteration number and 0.
TEST(MOptIter, GaugeSeesTheSetCountOrBareReports) {
  struct Case {
    bool showCount;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {true,
       {"Execute", "tick", "SetFound 0", "SetFound 1", "SetPar 1 0", "tick", "SetFound 1", "SetFound 2", "SetPar 2 0",
        "tick", "SetFound 2", "SetPar 3 0", "tick", "SetFound 2", "SetFound 1", "SetPar 4 0", "tick", "SetFound 1",
        "SetPar 5 0", "finished", "closed"}},
      {false,
       {"Execute", "tick", "SetFound null", "SetPar 1 0", "tick", "SetFound null", "SetPar 2 0", "tick",
        "SetFound null", "SetPar 3 0", "tick", "SetFound null", "SetPar 4 0", "tick", "SetPar 5 0", "finished",
        "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showCount);
    Ledger ledger;
    ParetoScript script;
    // Enters, enters, dominated, dominates both, nothing produced.
    script.singles = {Vec{1, 9}, Vec{5, 5}, Vec{6, 6}, Vec{0, 0}};
    ledger.user = &script;
    outer_test::RecordingGauge gauge;
    {
      common::MOptIter it = MakeSet(ledger, {.size = 3, .nit = 5, .perCall = 1});
      it.SetGauge(&gauge);
      it.SetShowCount(c.showCount);
      gauge.tick = [&] {
        return it.Iterate(GenerateOne, nullptr, common::ParetoCompareCallback, common::ParetoCompareRnd,
                          common::RandomPickFlagged);
      };
      EXPECT_EQ(RunSingle(it), 1);
      EXPECT_EQ(gauge.log, c.log);
    }
    ReleaseUnproduced(ledger, script);
    outer_test::ExpectNothingLeft(ledger);
  }
}

// Writes the id and objectives, cut to the buffer size by snprintf.
void PrintIdAndObjectives(void*, const void* candidate, const float* objectives, int functions, char* text,
                          int size) {
  std::string s = "id=" + std::to_string(IdOf(candidate)) + " f=";
  for (int j = 0; j < functions; ++j) s += common::Sprintf(j ? ",%g" : "%g", static_cast<double>(objectives[j]));
  std::snprintf(text, static_cast<size_t>(size), "%s", s.c_str());
}

// A careless callback: fills the whole buffer and leaves no terminator.
void FillWithoutEnd(void*, const void*, const float*, int, char* text, int size) {
  std::memset(text, 'x', static_cast<size_t>(size));
}

TEST(MOptIter, PrintTexts) {
  // "Количество точек Парето=" and "Точки Парето", code page 1251.
  const std::string header =
      "\xca\xee\xeb\xe8\xf7\xe5\xf1\xf2\xe2\xee \xf2\xee\xf7\xe5\xea \xcf\xe0\xf0\xe5\xf2\xee=3\n"
      "\xd2\xee\xf7\xea\xe8 \xcf\xe0\xf0\xe5\xf2\xee\n";
  // "Точка Парето " and "положение=".
  const std::string point = "\xd2\xee\xf7\xea\xe0 \xcf\xe0\xf0\xe5\xf2\xee ";
  const std::string position = "\xef\xee\xeb\xee\xe6\xe5\xed\xe8\xe5=";

  struct Case {
    common::PrintCandidateFn print;
    int bufferSize;
    std::vector<std::string> texts;  // per member, in slot order; none: no text line
  };
  const std::vector<Case> cases = {
      {PrintIdAndObjectives, 64, {"id=4 f=0.5,8.5", "id=2 f=5,5", "id=3 f=2,8"}},
      {PrintIdAndObjectives, 6, {"id=4 ", "id=2 ", "id=3 "}},  // cut to the buffer
      {FillWithoutEnd, 4, {"xxx", "xxx", "xxx"}},
      {PrintIdAndObjectives, 0, {}},
      {nullptr, 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    Ledger ledger;
    {
      common::MOptIter it = MakeSet(ledger, {.size = 3, .print = c.print, .bufferSize = c.bufferSize});
      // {0.5, 8.5} beats {1, 9}, so id 4 refills slot 0.
      const std::vector<Vec> offers = {{1, 9}, {5, 5}, {2, 8}, {0.5f, 8.5f}};  // the last one replaces the first
      for (size_t i = 0; i < offers.size(); ++i) {
        it.AddPoint(ledger.Make(static_cast<int>(i) + 1), offers[i].data(), common::ParetoCompareCallback,
                    common::RandomPickFlagged);
      }
      // Insertion-order list: 0, 1, then 0 again at index 2 (slot 0 was refilled as third member).
      const int order[] = {0, 1, 0};
      std::string expected = header;
      for (int slot = 0; slot < 3; ++slot) {
        // Each member prints a header with its slot number counted from 1 and its insertion-order
        // index in brackets, then a position line, then its callback text if any, then a blank
        // line.
        expected += point + std::to_string(slot + 1) + "(" + std::to_string(order[slot]) + "):\n" + position + "\n";
        if (!c.texts.empty()) expected += c.texts[static_cast<size_t>(slot)] + "\n";
        expected += "\n";
      }
      expected += "\n";
      EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { it.PrintPareto(f); }), expected);
    }
    outer_test::ExpectNothingLeft(ledger);
  }

  Ledger ledger;
  // The Print line lists the objective count, the archive size, the iterations and the break
  // count.
  common::MOptIter it = MakeSet(ledger, {.size = 5, .functions = 4, .nit = 20, .breakCount = 7});
  EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { it.Print(f, "Pareto run"); }),
            "Pareto run\nMOptIter Number: Functions=4 Pareto=5 Iterations=20 Break=7\n");
  EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { it.Print(f); }),
            "MOptIter Number: Functions=4 Pareto=5 Iterations=20 Break=7\n");
  const std::string arrays = printer_test::Capture([&](std::FILE* f) { it.PrintArays(f, "arrays"); });
  EXPECT_EQ(arrays.rfind("arrays\nMOptIter::PrintArays Pareto_obj\n", 0), 0u) << arrays;
  // For an empty set, the Pareto_pr and Pareto_ind arrays print one 0 per slot.
  for (const char* title : {"MOptIter::PrintArays Pareto_pos\n", "MOptIter::PrintArays Pareto_pr\n0 0 0 0 0 \n",
                            "MOptIter::PrintArays Pareto_ind\n0 0 0 0 0 \n"}) {
    EXPECT_NE(arrays.find(title), std::string::npos) << title;
  }
  // With a null file the three print calls are expected to return without output.
  it.Print(nullptr);
  it.PrintPareto(nullptr);
  it.PrintArays(nullptr);
}

}  // namespace
