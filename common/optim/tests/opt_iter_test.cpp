/*
 * Tests OptIter, which keeps up to a set number of candidates sharing the best value found, and
 * whose Run calls a generate callback over a number of iterations until a count, a per-call bound,
 * stagnation or a time limit stops it. Candidates are made by a Ledger that records creation,
 * deletion and copies, so each test can check which candidates the iteration kept, freed or left
 * alone. A Script stored in the Ledger's user pointer decides, call by call, whether Generate
 * produces a candidate and with what value. Further tests cover a progress gauge that drives
 * iterations tick by tick, merging with and without a copy callback, invalid sizes and printing.
 */
#include "common/optim/opt_iter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/optim/tests/outer_iteration_test_support.h"
#include "common/testing/printer_test_support.h"

namespace {

using outer_test::Candidate;
using outer_test::IdOf;
using outer_test::Ledger;

// The starting best value given to most iterations; Generate checks that every call receives it,
// and minimising tests pass its negation so the first offer still improves.
constexpr float kInitial = -100000.0f;
// Large enough that neither limit it is passed for ever stops a test.
constexpr float kNoLimit = 1e9f;

std::vector<int> HeldIds(const common::OptIter& it) {
  std::vector<int> ids;
  // Ids follow the order Points returns, so the expected lists encode the keep order.
  for (void* p : it.Points()) ids.push_back(IdOf(p));
  return ids;
}

// What the generate callback hands out, one entry per call: a value for a produced
// candidate, or nothing (a candidate reported as not produced). Past the end of the script
// nothing is produced.
struct Script {
  std::vector<std::optional<float>> values;
  size_t next = 0;
  int calls = 0;
  bool presetOk = true;  // every call came with the initial value and the flag false
  float initial = kInitial;
  std::vector<Candidate*> unproduced;  // returned without the produced flag: still ours
};

// Checks that each call arrives with the initial value and a zero produced flag, then hands out
// the next scripted entry. A produced candidate gets the call number as its id, so the script {5,
// 5, 3} yields ids 1, 2, 3.
void* Generate(void* data, float* value, int* produced) {
  auto* ledger = static_cast<Ledger*>(data);
  auto* script = static_cast<Script*>(ledger->user);
  ++script->calls;
  if (*value != script->initial || *produced != 0) script->presetOk = false;
  const std::optional<float> v = script->next < script->values.size() ? script->values[script->next++] : std::nullopt;
  if (!v) {
    // A half-made candidate that the callback keeps: the iteration must not touch it.
    Candidate* c = ledger->Make(500 + script->calls);
    script->unproduced.push_back(c);
    return c;
  }
  *value = *v;
  *produced = 1;
  return ledger->Make(script->calls, *v);
}

// Frees the unproduced candidates only after checking that the iteration left each of them alive.
void ReleaseUnproduced(Ledger& ledger, Script& script) {
  for (Candidate* c : script.unproduced) {
    EXPECT_TRUE(ledger.alive.count(c)) << "an unproduced candidate was deleted";
    ledger.Release(c);
  }
  script.unproduced.clear();
}

// Every iteration made here uses the ledger as data, the same deleter and no reachable limit, so
// tests differ only in sizes, break count, mode and equality callback.
common::OptIter MakeIter(Ledger& ledger, int nit, int perCall, int nOpt, int breakCount, bool opt = true,
                         common::EqualCandidatesFn equal = nullptr, float initial = kInitial) {
  return common::OptIter(nit, perCall, nOpt, &ledger, initial, kNoLimit, outer_test::DeleteCandidate, breakCount,
                         kNoLimit, opt, equal);
}

// AddPoint keeps equal values while there is room, frees the whole set when a better value
// arrives, and deletes worse or surplus offers at once. Traced for the minimising case: 5 is kept;
// 4 is better, so 1 is freed; 6 is worse and deleted; 4 is equal and kept, leaving {2, 4} and
// deleted {1, 3}.
TEST(OptIter, AddPointKeepsOnlyTheBestValue) {
  struct Offer {
    int id;
    float value;
  };
  struct Case {
    const char* name;
    bool minimize;
    int nOpt;
    bool withEqual;
    std::vector<Offer> offers;
    std::vector<bool> kept;
    std::vector<int> held;
    float best;
    std::vector<int> deleted;  // while running, before destruction
  };
  const std::vector<Case> cases = {
      {"room for two equal values", false, 2, false, {{1, 5}, {2, 5}, {3, 5}}, {true, true, false}, {1, 2}, 5, {3}},
      {"equal candidate refused despite room", false, 3, true, {{1, 5}, {1001, 5}, {2, 5}}, {true, false, true},
       {1, 2}, 5, {1001}},
      {"no duplicate check without callback", false, 3, false, {{1, 5}, {1001, 5}}, {true, true}, {1, 1001}, 5, {}},
      {"better value replaces the set", false, 3, false, {{1, 5}, {2, 5}, {3, 7}}, {true, true, true}, {3}, 7,
       {1, 2}},
      {"worse value deleted", false, 3, false, {{1, 5}, {2, 4}}, {true, false}, {1}, 5, {2}},
      {"minimising", true, 3, false, {{1, 5}, {2, 4}, {3, 6}, {4, 4}}, {true, true, false, true}, {2, 4}, 4,
       {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ledger ledger;
    {
      common::OptIter it = MakeIter(ledger, 10, 1, c.nOpt, 0, true,
                                    c.withEqual ? outer_test::EqualCandidates : nullptr,
                                    c.minimize ? -kInitial : kInitial);
      it.SetMinimize(c.minimize);
      std::vector<bool> kept;
      for (const Offer& o : c.offers) kept.push_back(it.AddPoint(ledger.Make(o.id, o.value), o.value));
      EXPECT_EQ(kept, c.kept);
      EXPECT_EQ(HeldIds(it), c.held);
      EXPECT_EQ(it.BestValue(), c.best);
      EXPECT_EQ(ledger.deleted, c.deleted);
    }
    // Destruction must free whatever the iteration still held.
    outer_test::ExpectNothingLeft(ledger);
  }
}

// Stagnation counts iterations in a row with no improvement, and a kept equal value counts as one.
// Traced for the second case: 5 improves, the next two 5s are kept as equals, 3 is worse, so
// stagnation is 1 after 4 iterations; the per-call bound of 4 ends the call before the count of
// 10, so it is not finished.
TEST(OptIter, RunEndsOnIterationCountOrStagnation) {
  struct Case {
    const char* name;
    int nit, perCall, breakCount;
    std::vector<std::optional<float>> values;
    int iterations, calls, held, stagnation;
    bool finished;
  };
  const std::optional<float> none;
  const std::vector<Case> cases = {
      {"two iterations without improvement", 10, 10, 2, {5, 3, 3, 3}, 3, 3, 1, 2, true},
      {"a kept equal value is an improvement", 10, 4, 2, {5, 5, 5, 3}, 4, 4, 3, 1, false},
      {"break 0 means the iteration count", 4, 4, 0, {none, none, none, none, none}, 4, 4, 0, 4, true},
      {"unproduced counts as not improved", 10, 10, 2, {5, none, none, 9}, 3, 3, 1, 2, true},
      {"iteration count reached", 3, 3, 1, {1, 2, 3, 4}, 3, 3, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ledger ledger;
    Script script;
    script.values = c.values;
    ledger.user = &script;
    {
      common::OptIter it = MakeIter(ledger, c.nit, c.perCall, 3, c.breakCount);
      it.SetMinimize(false);
      // Run returns the number of candidates held at its end.
      EXPECT_EQ(it.Run(Generate), c.held);
      EXPECT_EQ(it.Iteration(), c.iterations);
      EXPECT_EQ(it.IterationsRun(), c.iterations);
      EXPECT_EQ(script.calls, c.calls);
      EXPECT_EQ(it.Stagnation(), c.stagnation);
      EXPECT_EQ(it.Control().Finished(), c.finished);
      EXPECT_TRUE(script.presetOk);
    }
    ReleaseUnproduced(ledger, script);
    outer_test::ExpectNothingLeft(ledger);
  }
}

// Two iterations per call: Run stops after 2, the first Iterate after 4 and reports unfinished,
// the second after 5 reaches the count and reports finished; rising values make 5 the best.
TEST(OptIter, IterationsPerCallBoundOneCall) {
  Ledger ledger;
  Script script;
  script.values = {1, 2, 3, 4, 5, 6};
  ledger.user = &script;
  {
    common::OptIter it = MakeIter(ledger, 5, 2, 1, 0);
    it.SetMinimize(false);
    EXPECT_EQ(it.Run(Generate), 1);
    EXPECT_EQ(it.Iteration(), 2);
    EXPECT_FALSE(it.Iterate(Generate));
    EXPECT_EQ(it.Iteration(), 4);
    EXPECT_TRUE(it.Iterate(Generate));
    EXPECT_EQ(it.Iteration(), 5);
    EXPECT_EQ(it.BestValue(), 5);

    // Fewer than one iteration per call would leave a progress display ticking for ever.
    common::OptIter zero = MakeIter(ledger, 5, 0, 1, 0);
    // Restarts the script so the second iteration is fed from the first value again.
    script.next = 0;
    zero.Run(Generate);
    EXPECT_EQ(zero.Iteration(), 1);

    // A time limit below zero is passed as soon as one iteration has run.
    common::OptIter late(5, 5, 1, &ledger, kInitial, -1.0f, outer_test::DeleteCandidate, 0, kNoLimit, true, nullptr);
    late.Run(Generate);
    EXPECT_EQ(late.Iteration(), 1);
    EXPECT_TRUE(late.Control().Finished());
  }
  outer_test::ExpectNothingLeft(ledger);
}

// With opt false, Run stops once a candidate is produced: the first call yields none, the second
// yields 5, and the later values are never asked for.
TEST(OptIter, OptZeroStopsAfterTheFirstProducedCandidate) {
  Ledger ledger;
  Script script;
  script.values = {std::nullopt, 5, 6, 7};
  ledger.user = &script;
  {
    common::OptIter it = MakeIter(ledger, 10, 10, 3, 0, /*opt=*/false);
    it.SetMinimize(false);
    EXPECT_EQ(it.Run(Generate), 1);
    EXPECT_EQ(script.calls, 2);
    EXPECT_EQ(it.Iteration(), 1);  // the unproduced call counts, the stopping one does not
    EXPECT_EQ(it.Produced(), 1);
    EXPECT_EQ(it.BestValue(), 5);
    EXPECT_TRUE(it.Control().Finished());
  }
  ReleaseUnproduced(ledger, script);
  outer_test::ExpectNothingLeft(ledger);
}

// A zero or negative number of points makes the data invalid: Run returns -1000, Iterate reports
// finished without calling Generate, AddPoint deletes its candidate and Print writes nothing.
TEST(OptIter, InvalidSizesAndMissingCallback) {
  for (int nOpt : {0, -3}) {
    SCOPED_TRACE(nOpt);
    Ledger ledger;
    Script script;
    script.values = {5};
    ledger.user = &script;
    {
      common::OptIter it = MakeIter(ledger, 10, 1, nOpt, 0);
      EXPECT_FALSE(it.IsValidData());
      EXPECT_EQ(it.Run(Generate), -1000);
      EXPECT_TRUE(it.Iterate(Generate));
      EXPECT_EQ(script.calls, 0);
      EXPECT_FALSE(it.AddPoint(ledger.Make(1, 9), 9));  // deleted, never stored
      EXPECT_EQ(it.PointCount(), 0);
      EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { it.Print(f, "t"); }), "");
    }
    outer_test::ExpectNothingLeft(ledger);
  }
  Ledger ledger;
  common::OptIter it = MakeIter(ledger, 10, 1, 2, 0);
  // A missing generate callback gives -500 even when the sizes are valid.
  EXPECT_EQ(it.Run(nullptr), -500);
}

// Run hands control to the gauge, whose tick runs exactly one Iterate. The log shows SetFound on
// each better value and SetPar after each iteration: 5 is found, the equal 5 is kept without
// SetFound, 7 is found, 2 is worse, then nothing is produced, so stagnation reaches 2 at iteration
// 5.
TEST(OptIter, GaugeDrivesOneIterationPerTick) {
  Ledger ledger;
  Script script;
  script.values = {5, 5, 7, 2};  // then nothing is produced
  ledger.user = &script;
  outer_test::RecordingGauge gauge;
  {
    common::OptIter it = MakeIter(ledger, 10, 1, 3, 2);
    it.SetMinimize(false);
    it.SetGauge(&gauge);
    gauge.tick = [&] {
      const int before = it.Iteration();
      const bool finished = it.Iterate(Generate);
      EXPECT_EQ(it.Iteration(), before + 1);
      return finished;
    };
    EXPECT_EQ(it.Run(Generate), 1);
    const std::vector<std::string> expected = {
        "Execute", "tick", "SetFound 5", "SetPar 1 0", "tick", "SetPar 2 0",  "tick",     "SetFound 7",
        "SetPar 3 0", "tick", "SetPar 4 0", "tick",       "SetPar 5 0", "finished", "closed"};
    EXPECT_EQ(gauge.log, expected);
    // Only candidate 3 remains, since the better 7 freed candidates 1 and 2.
    EXPECT_EQ(HeldIds(it), std::vector<int>{3});
  }
  ReleaseUnproduced(ledger, script);
  outer_test::ExpectNothingLeft(ledger);
}

// A gauge with no tick closes before any iteration, so Run returns 0 without calling Generate.
TEST(OptIter, CancelledGaugeLeavesTheIterationUnrun) {
  Ledger ledger;
  Script script;
  script.values = {5};
  ledger.user = &script;
  outer_test::RecordingGauge gauge;  // no tick: closed before the first one
  common::OptIter it = MakeIter(ledger, 10, 1, 3, 0);
  it.SetGauge(&gauge);
  EXPECT_EQ(it.Run(Generate), 0);
  EXPECT_EQ(script.calls, 0);
  EXPECT_EQ(gauge.log, (std::vector<std::string>{"Execute", "closed"}));
}

// First run, 6 iterations at 3 per call: 5, 5, 3 keep ids 1 and 2 and delete 3. The second run
// frees 1 and 2 first, then gets 5 as id 4, an unproduced call and 6 as id 6, which frees 4.
TEST(OptIter, OwnershipAcrossRunsMergeAndDestruction) {
  Ledger ledger;
  Script script;
  script.values = {5, 5, 3, /* second run */ 5, std::nullopt, 6};
  ledger.user = &script;
  {
    common::OptIter a = MakeIter(ledger, 6, 3, 3, 0);
    a.SetMinimize(false);
    EXPECT_EQ(a.Run(Generate), 2);
    EXPECT_EQ(HeldIds(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(ledger.deleted, std::vector<int>{3});

    // A second run starts from an empty set: the points of the first are freed, not lost.
    EXPECT_EQ(a.Run(Generate), 1);
    EXPECT_EQ(HeldIds(a), std::vector<int>{6});
    EXPECT_EQ(ledger.deleted, (std::vector<int>{3, 1, 2, 4}));

    // 6 equals the best and a third place is free, so 40 is kept.
    EXPECT_TRUE(a.AddPoint(ledger.Make(40, 6), 6));
    EXPECT_EQ(HeldIds(a), (std::vector<int>{6, 40}));

    common::OptIter b = MakeIter(ledger, 1, 1, 2, 0);
    b.SetMinimize(false);
    EXPECT_TRUE(b.AddPoint(ledger.Make(50, 9), 9));
    EXPECT_TRUE(b.AddPoint(ledger.Make(51, 9), 9));

    // Without a copy both iterations would own 50 and 51.
    EXPECT_FALSE(a.Merge(&b, nullptr));
    EXPECT_EQ(HeldIds(a), (std::vector<int>{6, 40}));
    EXPECT_EQ(HeldIds(b), (std::vector<int>{50, 51}));

    Ledger other;
    common::OptIter foreign(1, 1, 2, &other, kInitial, kNoLimit, outer_test::DeleteCandidate, 0, kNoLimit, true,
                            nullptr);
    EXPECT_FALSE(a.Merge(&foreign, outer_test::CopyCandidate));  // another data pointer
    EXPECT_FALSE(a.Merge(nullptr, outer_test::CopyCandidate));

    // The copy callback gives each copy its source id plus 1000; 9 beats 6, so the held 6 and 40
    // are freed and b keeps its originals.
    EXPECT_TRUE(a.Merge(&b, outer_test::CopyCandidate));
    EXPECT_EQ(HeldIds(a), (std::vector<int>{1050, 1051}));
    EXPECT_EQ(a.BestValue(), 9);
    EXPECT_EQ(HeldIds(b), (std::vector<int>{50, 51}));
    EXPECT_TRUE(ledger.WasDeleted(6) && ledger.WasDeleted(40));

    // Merging into itself offers copies of what it held: one fits, the other is deleted.
    EXPECT_TRUE(a.Merge(&a, outer_test::CopyCandidate));
    EXPECT_EQ(HeldIds(a), (std::vector<int>{1050, 1051, 2050}));
    EXPECT_TRUE(ledger.WasDeleted(2051));
    // Four copies: two from b and two from merging a into itself.
    EXPECT_EQ(ledger.copies, 4);
  }
  ReleaseUnproduced(ledger, script);
  outer_test::ExpectNothingLeft(ledger);
  EXPECT_EQ(ledger.deleted.size(), 12u);  // 5 produced by the runs, 3 added, 4 copies
}

TEST(OptIter, PrintText) {
  Ledger ledger;
  common::OptIter it = MakeIter(ledger, 10, 1, 3, 0);
  // With break count 0 the Break field shows the iteration count, 10; the next case shows its own
  // break count of 4.
  EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { it.Print(f, "Best plans"); }),
            "Best plans\nOptIter Number: OptPoinst=3 Iterations=10 Break=10\n");
  common::OptIter withBreak = MakeIter(ledger, 10, 1, 1, 4);
  EXPECT_EQ(printer_test::Capture([&](std::FILE* f) { withBreak.Print(f); }),
            "OptIter Number: OptPoinst=1 Iterations=10 Break=4\n");
  // A null file must be accepted.
  it.Print(nullptr, "ignored");
}

}  // namespace
