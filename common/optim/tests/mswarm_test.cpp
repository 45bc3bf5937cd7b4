/*
 * Tests the multi-objective swarm MSwarm, which keeps an archive of mutually non-dominated points
 * and runs a search over it, driving it through C-style callbacks that all receive a Probe through
 * a void pointer. The store, choose-replaced and choose-leader callbacks record what the swarm
 * handed them and answer with slots scripted in the Probe, so each test can force one archive case
 * and then read the archive back through Members. TwoParabolas is a one-coordinate problem with a
 * known Pareto set, used to check a whole Run, feasibility handling and objective flags. Further
 * tests cover invalid arguments, missing callbacks, merging archives and the printed report.
 */
#include "common/optim/mswarm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/optim/pareto.h"
#include "common/testing/test_dir.h"
#include "platform/files.h"
#include "platform/random.h"
#include "common/optim/tests/swarm_test_support.h"

namespace {

using common::MSwarm;
using swarm_test::MakeMSwarm;
using swarm_test::MSwarmArgs;
using swarm_test::RandomLeader;
using swarm_test::RandomReplaced;

// What the callbacks saw and what they answer.
struct Probe {
  // Set only in tests that want TwoParabolas to inspect the running swarm; while null, that check
  // is skipped.
  MSwarm* swarm = nullptr;
  std::vector<int> stored;      // slots given to the store callback
  int replaceAnswer = -1;       // slot the choose-replaced callback names
  int leaderAnswer = 0;         // slot the choose-leader callback names
  int replaceCalls = 0;
  // Starts true and is ANDed on every callback call, so one mismatch anywhere stays recorded for
  // the rest of the case.
  bool flagsMatchedCount = true;  // the flags handed over agree with the count handed over
  bool maximiseFirst = false;   // objectives: -x^2 (to maximise) instead of x^2
  bool feasible = true;
  // One entry per evaluation made while no particle is current: true when the evaluated
  // coordinates are the swarm's own current-position buffer.
  std::vector<bool> initialIsCurrent;
};

// Records every slot the swarm reports storing a point in; tests clear it before the step they
// check, so only that step's stores remain.
void Store(void* data, int slot) { static_cast<Probe*>(data)->stored.push_back(slot); }

// Counts its calls and checks the occupied flags against the count it is given, then returns the
// scripted slot whatever the objectives are.
int ChooseReplaced(void* data, const float*, const float*, const float*, const int* occupied, int, int, int size,
                   int count) {
  auto& p = *static_cast<Probe*>(data);
  ++p.replaceCalls;
  // Exactly count flags among the size slots must equal 1; for example flags {1, 0, 1} with count
  // 2 pass, while count 3 would clear the flag for good.
  p.flagsMatchedCount = p.flagsMatchedCount && std::count(occupied, occupied + size, 1) == count;
  return p.replaceAnswer;
}

int ChooseLeader(void* data, const float*, const int* occupied, int, int, int size, int count) {
  auto& p = *static_cast<Probe*>(data);
  p.flagsMatchedCount = p.flagsMatchedCount && std::count(occupied, occupied + size, 1) == count;
  return p.leaderAnswer;
}

// Two objectives of one coordinate: x^2 and (x - 2)^2; their Pareto set is [0, 2].
int TwoParabolas(void* data, float* x, int, float* f, int) {
  // The second objective is always (x - 2)^2; only the first changes form, and the return value is
  // 1 for a feasible point and 0 otherwise.
  auto& p = *static_cast<Probe*>(data);
  // A negative current-particle index is the state in which the starting positions are evaluated;
  // the full-run test expects one entry per starting position.
  if (p.swarm && p.swarm->GetCurrentParticle() < 0) {
    p.initialIsCurrent.push_back(p.swarm->GetCurrentPosition().data() == x);
  }
  f[0] = p.maximiseFirst ? -x[0] * x[0] : x[0] * x[0];
  f[1] = (x[0] - 2) * (x[0] - 2);
  return p.feasible ? 1 : 0;
}

// The archive as (slot, objectives) of its occupied slots.
std::vector<std::pair<int, std::vector<float>>> Members(const MSwarm& s) {
  // Slots are visited in ascending order, so the result compares equal to expected lists written
  // by slot number.
  std::vector<std::pair<int, std::vector<float>>> out;
  for (int slot = 0; slot < s.GetArchiveSize(); ++slot) {
    if (!s.IsOccupied(slot)) continue;
    const auto obj = s.GetArchiveObjective(slot);
    out.push_back({slot, std::vector<float>(obj.begin(), obj.end())});
  }
  return out;
}

// Each case fills an archive of the given size by offering its members at positions 1, 2, 3 and so
// on, then offers the newcomer at position 10 with the scripted replace answer and checks the
// slots, the count, the replace calls and the store.
TEST(MSwarm, ArchiveUpdateTable) {
  using Members_ = std::vector<std::pair<int, std::vector<float>>>;
  struct Case {
    const char* what;
    int size;
    std::vector<std::vector<float>> members;  // offered first, in order
    std::vector<float> newcomer;
    int replaceAnswer;
    bool expectStored;
    Members_ expected;
    int replaceCalls;
  };
  // Traced for the second case: the newcomer (1, 2) dominates (1, 4) in slot 0 and (2, 2) in slot
  // 2 but not (3, 1), so slots 0 and 2 are freed, it lands in slot 0 and the count becomes 2. Only
  // the full-archive cases reach the replace callback, hence the single call there; -1, 3 and -7
  // all leave the archive as it was.
  const std::vector<Case> cases = {
      {"dominates every member: all are freed", 4, {{1, 4}, {2, 3}, {3, 2}}, {0, 0}, -1, true, {{0, {0, 0}}}, 0},
      {"dominates the first and the last", 4, {{1, 4}, {3, 1}, {2, 2}}, {1, 2}, -1, true,
       {{0, {1, 2}}, {1, {3, 1}}}, 0},
      {"equal to a member: replaces it in place", 4, {{1, 4}, {2, 3}}, {2, 3}, -1, true,
       {{0, {1, 4}}, {1, {2, 3}}}, 0},
      {"dominated: turned away", 4, {{1, 4}, {2, 3}}, {3, 3}, -1, false, {{0, {1, 4}}, {1, {2, 3}}}, 0},
      {"non-dominated with room: next free slot", 4, {{1, 4}, {2, 3}}, {4, 1}, -1, true,
       {{0, {1, 4}}, {1, {2, 3}}, {2, {4, 1}}}, 0},
      {"full: the named slot is replaced", 3, {{1, 4}, {2, 3}, {3, 2}}, {4, 1}, 1, true,
       {{0, {1, 4}}, {1, {4, 1}}, {2, {3, 2}}}, 1},
      {"full: -1 turns the newcomer away", 3, {{1, 4}, {2, 3}, {3, 2}}, {4, 1}, -1, false,
       {{0, {1, 4}}, {1, {2, 3}}, {2, {3, 2}}}, 1},
      {"full: a slot past the archive is a refusal", 3, {{1, 4}, {2, 3}, {3, 2}}, {4, 1}, 3, false,
       {{0, {1, 4}}, {1, {2, 3}}, {2, {3, 2}}}, 1},
      {"full: a negative slot is a refusal", 3, {{1, 4}, {2, 3}, {3, 2}}, {4, 1}, -7, false,
       {{0, {1, 4}}, {1, {2, 3}}, {2, {3, 2}}}, 1},
  };
  for (const Case& c : cases) {
    Probe probe;
    MSwarmArgs a;
    a.archiveSize = c.size;
    auto swarm = MakeMSwarm(a, &probe);
    float x = 0;
    for (const auto& m : c.members) {
      // Positions 1, 2, 3 differ from the newcomer's 10, so the stored-position check can only
      // match the newcomer.
      x += 1;
      // Every case lists mutually non-dominated members, so each must be accepted while the
      // archive fills.
      ASSERT_TRUE(swarm->UpdatePareto({&x, 1}, m, common::ParetoCompareCallback, ChooseReplaced, ChooseLeader, Store))
          << c.what;
    }
    // Clearing leaves only the newcomer's store, if any, to check.
    probe.stored.clear();
    probe.replaceAnswer = c.replaceAnswer;
    x = 10;
    EXPECT_EQ(swarm->UpdatePareto({&x, 1}, c.newcomer, common::ParetoCompareCallback, ChooseReplaced, ChooseLeader,
                                  Store),
              c.expectStored)
        << c.what;
    EXPECT_EQ(Members(*swarm), c.expected) << c.what;
    EXPECT_EQ(swarm->GetArchiveCount(), static_cast<int>(c.expected.size())) << c.what;
    EXPECT_EQ(probe.replaceCalls, c.replaceCalls) << c.what;
    EXPECT_TRUE(probe.flagsMatchedCount) << c.what;
    if (c.expectStored) {
      ASSERT_EQ(probe.stored.size(), 1u) << c.what;
      EXPECT_EQ(swarm->GetArchivePosition(probe.stored[0])[0], 10.0f) << c.what;
      // The leader answer stays at its default slot 0, so after an accepted newcomer the guide is
      // slot 0's position.
      EXPECT_EQ(swarm->GetGuidePosition()[0], swarm->GetArchivePosition(0)[0]) << "leader slot 0 is the guide";
    } else {
      EXPECT_TRUE(probe.stored.empty()) << c.what;
    }
  }
}

TEST(MSwarm, LeaderOutsideTheArchiveKeepsTheGuide) {
  // After two members fill slots 0 and 1, slot 2 is an empty slot, while -1, 5 and 100 lie outside
  // the archive of 3.
  for (int answer : {-1, 2, 5, 100}) {  // slot 2 exists but is empty
    Probe probe;
    MSwarmArgs a;
    a.archiveSize = 3;
    auto swarm = MakeMSwarm(a, &probe);
    float x = 4;
    const float first[] = {1, 4}, second[] = {2, 3};
    swarm->UpdatePareto({&x, 1}, first, common::ParetoCompareCallback, ChooseReplaced, ChooseLeader, Store);
    // The first member is stored in slot 0 and the default leader answer 0 names it, so the guide
    // takes its position 4.
    EXPECT_EQ(swarm->GetGuidePosition()[0], 4.0f);
    probe.leaderAnswer = answer;
    x = 7;
    swarm->UpdatePareto({&x, 1}, second, common::ParetoCompareCallback, ChooseReplaced, ChooseLeader, Store);
    EXPECT_EQ(swarm->GetArchiveCount(), 2);
    // None of the four answers names an occupied slot, so the guide keeps the first member's
    // position even though the second member was stored.
    EXPECT_EQ(swarm->GetGuidePosition()[0], 4.0f) << "leader answer " << answer;
  }
}

// The 40 points lie on f0 + f1 = 100, so none dominates another and once the 5 slots are full
// every newcomer goes through RandomReplaced.
TEST(MSwarm, FullArchiveWithRandomReplacementStaysFullAndNonDominated) {
  Probe probe;
  MSwarmArgs a;
  a.archiveSize = 5;
  auto swarm = MakeMSwarm(a, &probe);
  // A fixed seed makes the random replacement and leader choices repeat from one run to the next.
  platform::Srand(3);
  for (int k = 0; k < 40; ++k) {
    const float x = static_cast<float>(k);
    const float f[] = {static_cast<float>(k), static_cast<float>(100 - k)};  // mutually non-dominated
    swarm->UpdatePareto({&x, 1}, f, common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store);
    // The count grows 1, 2, 3, 4, 5 and then stays at 5 for k from 4 to 39.
    EXPECT_EQ(swarm->GetArchiveCount(), std::min(k + 1, 5));
    EXPECT_EQ(Members(*swarm).size(), static_cast<size_t>(swarm->GetArchiveCount()));
  }
  // Forty stores in all: five into free slots while filling, then thirty-five by replacement.
  EXPECT_EQ(probe.stored.size(), 40u);  // every newcomer was accepted in place of a random member
}

// Each pass runs the whole search, first minimising both objectives and then with the first one
// negated and flagged for maximisation; either way the archive must lie in [0, 2] with first
// objectives stored as x^2.
TEST(MSwarm, FindsTheParetoSetOfTwoParabolas) {
  for (const bool maximiseFirst : {false, true}) {
    Probe probe;
    probe.maximiseFirst = maximiseFirst;
    MSwarmArgs a;
    auto swarm = MakeMSwarm(a, &probe);
    // Setting the swarm pointer turns on the starting-position check inside TwoParabolas.
    probe.swarm = swarm.get();
    if (maximiseFirst) {
      const int flags[] = {0, 1};
      swarm->SetObjectiveFlags(flags, 2);
    }
    const std::vector<float> initial = {1.0f, -3.0f};
    // Two one-coordinate starting points, 1 and -3; each must be evaluated once in the swarm's own
    // position buffer.
    swarm->SetInitPositions(initial, 2);
    const int count = swarm->Run(TwoParabolas, common::ParetoCompareCallback, common::ParetoCompareRnd,
                                 RandomReplaced, RandomLeader, Store);
    // More than five members shows the run spread along the Pareto set, and the archive size
    // bounds the count from above.
    EXPECT_GT(count, 5);
    EXPECT_LE(count, a.archiveSize);
    EXPECT_EQ(probe.initialIsCurrent, (std::vector<bool>{true, true}));
    EXPECT_TRUE(swarm->GetInitArchive());
    const auto members = Members(*swarm);
    ASSERT_EQ(static_cast<int>(members.size()), count);
    for (const auto& [slot, obj] : members) {
      const float x = swarm->GetArchivePosition(slot)[0];
      EXPECT_GE(x, -0.05f);
      EXPECT_LE(x, 2.05f);
      // With maximiseFirst the callback returns -x^2, yet the archive must hold x^2 for the first
      // objective.
      EXPECT_FLOAT_EQ(obj[0], x * x) << "kept in minimisation form";
      for (const auto& [other, objOther] : members) {
        if (other != slot) {
          EXPECT_NE(common::ParetoCompare(obj.data(), objOther.data(), 2), 0) << "no member dominates another";
        }
      }
    }
    // A second run with reset starts from an empty archive, flags included.
    probe.feasible = false;
    EXPECT_EQ(swarm->Run(TwoParabolas, common::ParetoCompareCallback, common::ParetoCompareRnd, RandomReplaced,
                         RandomLeader, Store),
              0);
    EXPECT_TRUE(Members(*swarm).empty());
  }
}

// With nothing feasible no iteration improves the archive, so stagnation rises by one per
// iteration and the run stops when it reaches the break count of 6.
TEST(MSwarm, InfeasibleIterationsStagnateUntilTheBreakCount) {
  Probe probe;
  probe.feasible = false;
  MSwarmArgs a;
  a.breakCount = 6;
  auto swarm = MakeMSwarm(a, &probe);
  EXPECT_EQ(swarm->Run(TwoParabolas, common::ParetoCompareCallback, common::ParetoCompareRnd, RandomReplaced,
                       RandomLeader, Store),
            0);
  EXPECT_EQ(swarm->GetIterationsRun(), 6);
  EXPECT_EQ(swarm->GetStagnation(), 6);
  EXPECT_EQ(swarm->GetFeasibleEvaluations(), 0);
}

// Each invalid case changes one field of the default arguments; Run must return -1000 and leave
// the current position unset.
TEST(MSwarm, InvalidDataAndMissingCallbacks) {
  struct Case {
    const char* what;
    MSwarmArgs args;
  };
  std::vector<Case> invalid;
  auto add = [&](const char* what, auto change) {
    MSwarmArgs a;
    change(a);
    invalid.push_back({what, a});
  };
  add("no coordinates", [](MSwarmArgs& a) { a.dimension = 0; });
  add("no functions", [](MSwarmArgs& a) { a.functions = 0; });
  add("no particles", [](MSwarmArgs& a) { a.particles = -1; });
  add("no archive", [](MSwarmArgs& a) { a.archiveSize = 0; });
  // Lower bound 3 above upper bound 1.
  add("reversed range", [](MSwarmArgs& a) { a.lo = {3}, a.hi = {1}; });
  add("LP-tau beyond 65534 iterations", [](MSwarmArgs& a) { a.novel = 2, a.iterations = 70000; });
  for (const Case& c : invalid) {
    Probe probe;
    auto swarm = MakeMSwarm(c.args, &probe);
    EXPECT_EQ(swarm->Run(TwoParabolas, common::ParetoCompareCallback, common::ParetoCompareRnd, RandomReplaced,
                         RandomLeader, Store),
              -1000)
        << c.what;
    // An empty current position shows Run returned before setting up any particles.
    EXPECT_TRUE(swarm->GetCurrentPosition().empty()) << c.what;
    const float x = 0, f[] = {1, 1};
    // Only the zero-size archive is also offered a point directly, which UpdatePareto must refuse.
    if (c.args.archiveSize == 0) {
      EXPECT_FALSE(swarm->UpdatePareto({&x, 1}, f, common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store));
    }
  }
  Probe probe;
  auto swarm = MakeMSwarm(MSwarmArgs{}, &probe);
  const auto cmp = common::ParetoCompareCallback;
  const common::ParetoCompareFn rnd = common::ParetoCompareRnd;
  // The codes -500 to -505 follow argument order: objective function, compare, random compare,
  // replace, leader, store.
  EXPECT_EQ(swarm->Run(nullptr, cmp, rnd, RandomReplaced, RandomLeader, Store), -500);
  EXPECT_EQ(swarm->Run(TwoParabolas, nullptr, rnd, RandomReplaced, RandomLeader, Store), -501);
  EXPECT_EQ(swarm->Run(TwoParabolas, cmp, nullptr, RandomReplaced, RandomLeader, Store), -502);
  EXPECT_EQ(swarm->Run(TwoParabolas, cmp, rnd, nullptr, RandomLeader, Store), -503);
  EXPECT_EQ(swarm->Run(TwoParabolas, cmp, rnd, RandomReplaced, nullptr, Store), -504);
  EXPECT_EQ(swarm->Run(TwoParabolas, cmp, rnd, RandomReplaced, RandomLeader, nullptr), -505);
}

// The right archive's members are offered to the left one: (2, 2) dominates (3, 3) in slot 1 and
// takes that slot, and (5, 1) goes to the next free slot, 2.
TEST(MSwarm, MergeOffersTheOtherArchive) {
  Probe probe;
  MSwarmArgs a;
  a.archiveSize = 6;
  auto left = MakeMSwarm(a, &probe);
  auto right = MakeMSwarm(a, &probe);
  const auto offer = [](MSwarm& s, float x, std::vector<float> f) {
    s.UpdatePareto({&x, 1}, f, common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store);
  };
  offer(*left, 1, {1, 5});
  offer(*left, 2, {3, 3});
  offer(*right, 3, {2, 2});  // dominates (3, 3)
  offer(*right, 4, {5, 1});
  EXPECT_TRUE(left->Merge(right.get(), common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store));
  using M = std::vector<std::pair<int, std::vector<float>>>;
  EXPECT_EQ(Members(*left), (M{{0, {1, 5}}, {1, {2, 2}}, {2, {5, 1}}}));
  Probe otherData;
  // A swarm built with a different Probe, so its callback data differs from the left swarm's and
  // Merge must refuse it.
  auto foreign = MakeMSwarm(a, &otherData);
  EXPECT_FALSE(left->Merge(foreign.get(), common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store));
}

TEST(MSwarm, ParetoPrintout) {
  const testing_support::TempDir dir("mswarm_print");
  Probe probe;
  MSwarmArgs a;
  a.archiveSize = 3;
  auto swarm = MakeMSwarm(a, &probe);
  // The point x = 1.5 of TwoParabolas: 1.5^2 = 2.25 and (1.5 - 2)^2 = 0.25.
  const float x = 1.5f, f[] = {2.25f, 0.25f};
  swarm->UpdatePareto({&x, 1}, f, common::ParetoCompareCallback, RandomReplaced, RandomLeader, Store);
  {
    // The inner scope ends the FilePtr's life before the file is read back.
    platform::FilePtr out = platform::OpenFile(dir.File("pareto.txt"), "w");
    swarm->PrintPareto(out.get());
  }
  // "Количество точек Парето=1\nТочки Парето\nТочка Парето 1(0):\nположение=1.5 \nкритерии=2.25 0.25 \n\n"
  const std::string expected =
      "\xca\xee\xeb\xe8\xf7\xe5\xf1\xf2\xe2\xee \xf2\xee\xf7\xe5\xea \xcf\xe0\xf0\xe5\xf2\xee=1\n"
      "\xd2\xee\xf7\xea\xe8 \xcf\xe0\xf0\xe5\xf2\xee\n"
      "\xd2\xee\xf7\xea\xe0 \xcf\xe0\xf0\xe5\xf2\xee 1(0):\n\xef\xee\xeb\xee\xe6\xe5\xed\xe8\xe5=1.5 \n"
      "\xea\xf0\xe8\xf2\xe5\xf0\xe8\xe8=2.25 0.25 \n\n";
  EXPECT_EQ(dir.Read("pareto.txt"), expected);
}

}  // namespace
