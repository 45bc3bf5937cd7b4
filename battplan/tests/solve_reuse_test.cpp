// The solve keeps what it has solved: a variant asked for again is not solved again, a model
// that two power levels share is solved once, and solves that only compete on cost are cut
// off at the best so far. None of it may change the plan: the optima below are those the
// planner found before it kept anything.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battplan/bench/depot_generator.h"
#include "battplan/problem/problem.h"
#include "battplan/solve/charger_bounds.h"
#include "battplan/solve/model_cache.h"
#include "common/testing/test_dir.h"
#include "example_dirs.h"
#include "lp_solve_probl.h"

namespace {

using testing_support::TempDir;

// examples/battery, or a generated depot of n e-buses restricted by its "modfleet.txt".
std::unique_ptr<battplan::TProblem> Depot(const TempDir& dir, int n) {
  if (n == 0)
    batt_test::CopyExample(dir);
  else
    battplan_bench::WriteDepot(dir.path(), n);
  auto problem = std::make_unique<battplan::TProblem>(dir.str());
  EXPECT_EQ(problem->Import(battplan::ImportOptions{}), 0) << problem->ErrorMessage();
  std::string message;
  if (n > 0) {
    EXPECT_EQ(problem->ImportModFleet(',', &message), 0) << message;
  }
  return problem;
}

struct Plan {
  const char* what;
  int ebuses;     // 0: examples/battery
  int nMaxVar;    // 1 sends every station type and level to the swarm
  double cost;    // the total daily cost found before
  int station, level, chargers;
  std::vector<int32_t> choice;
};

class PlanUnchanged : public ::testing::TestWithParam<Plan> {};

TEST_P(PlanUnchanged, SameOptimumAsBefore) {
  const Plan& p = GetParam();
  TempDir dir(std::string("reuse_") + p.what);
  auto problem = Depot(dir, p.ebuses);
  ASSERT_TRUE(problem);
  auto& s = problem->Settings();
  s.n_max_var = p.nMaxVar;
  s.npt = 10, s.nit_non = 10;
  ASSERT_EQ(problem->SolveAll(), 0);
  const battplan::SolveState& solved = problem->Solved();
  EXPECT_NEAR(solved.best.value, p.cost, 1e-5);
  EXPECT_EQ(solved.best.station, p.station);
  EXPECT_EQ(solved.best.level, p.level);
  EXPECT_EQ(solved.best.kOpt, p.chargers);
  EXPECT_EQ(solved.best.choice, p.choice);
  if (p.nMaxVar == 1) {
    // The swarm draws the same choices many times; each distinct one is solved once.
    EXPECT_GT(solved.variantsRepeated, 0);
    EXPECT_LE(solved.variantsSolved, 6 * 8);  // 2 station types x 3 levels x 2^3 choices
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depots, PlanUnchanged,
    ::testing::Values(Plan{"example", 0, 10000, 185.984973, 0, 0, 1, {0, 1, 1}},
                      Plan{"example_swarm", 0, 1, 185.984973, 0, 0, 1, {0, 1, 1}},
                      Plan{"generated4", 4, 10000, 210.314747, 0, 0, 1, {0, 0, 1, 0}},
                      // Large enough that most cost-only counts are settled by bounds, unsolved.
                      Plan{"generated16", 16, 10000, 886.248938, 0, 0, 4, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SolveReuse, ARepeatedVariantIsAnsweredWithoutASolve) {
  TempDir dir("reuse_repeat");
  auto problem = Depot(dir, 0);
  ASSERT_TRUE(problem);
  problem->FormKPi(0, 0);
  const std::vector<int32_t> choice = {0, 1, 1};
  double first = 0, again = 0;
  const int r1 = problem->SolveVariant(0, 0, choice, &first);
  const int solves = problem->Solved().lpSolved;
  const std::vector<double> x = problem->Solved().variant.x;
  ASSERT_GT(r1, 0);
  ASSERT_GT(solves, 0);
  for (bool whole : {false, true}) {
    const int r2 = problem->SolveVariant(0, 0, choice, &again, whole);
    EXPECT_EQ(problem->Solved().lpSolved, solves) << whole;
    EXPECT_EQ(r2, r1);
    EXPECT_EQ(again, first);
  }
  // The cheapest variant keeps its whole solve: the solution comes back with it.
  EXPECT_EQ(problem->Solved().variant.x, x);
  const battplan::TVariantResult* kept = problem->Solved().variants.Find(0, 0, choice);
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(kept->tries.empty());
  for (const auto& t : kept->tries) EXPECT_GE(t.m, 1);
  // Another choice is solved.
  problem->SolveVariant(0, 0, std::vector<int32_t>{1, 1, 1}, &again);
  EXPECT_GT(problem->Solved().lpSolved, solves);
}

// The cutoff of a cost-only solve at m chargers (station 100 a year each: cost k x 100 / 365).
struct CutoffCase {
  const char* what;
  int m;
  double threshold;
  std::vector<std::pair<int, double>> solved;  // count, bound of its optimum
  int infeasibleUpTo;
  bool expectCutoff;
};

TEST(SolveReuse, CutoffOnlyWhereNoSmallerCountCanWin) {
  const float year = 36500.0f;  // 100 a day per station
  const std::vector<CutoffCase> cases = {
      // f(3) = 500: three stations cost 800 in all, not below 780; so a winner at 4 needs all 4.
      {"smaller count cannot win", 4, 780, {{3, 500}, {8, 400}}, 2, true},
      // f(3) = 450 would cost 750 < 780: a solution at 4 might need only 3.
      {"smaller count may win", 4, 780, {{3, 450}, {8, 400}}, 2, false},
      // Count 3 never tried: its optimum is only known to be at least f(8) = 400 (700 < 780).
      {"untried count below", 4, 780, {{8, 400}}, 2, false},
      // Counts up to 3 proven infeasible: only 4 stations remain.
      {"all smaller counts infeasible", 4, 780, {{8, 400}}, 3, true},
      {"no threshold yet", 4, std::numeric_limits<double>::max(), {{8, 400}}, 3, false},
  };
  for (const auto& c : cases) {
    battplan::TChargerBounds bounds;
    bounds.Reset(8);
    for (const auto& [m, bound] : c.solved) bounds.Record(m, LP_SOLVED, bound, std::nan(""));
    for (int m = 1; m <= c.infeasibleUpTo; ++m) bounds.Record(m, LP_INFEASIBLE, 0, std::nan(""));
    const double cutoff = bounds.Cutoff(c.m, c.threshold, 0.0, year);
    EXPECT_EQ(!std::isnan(cutoff), c.expectCutoff) << c.what;
    // A winner needs all m stations: objective below threshold - m x 100.
    if (c.expectCutoff) {
      EXPECT_NEAR(cutoff, c.threshold - 100.0 * c.m, 1e-2) << c.what;
    }
  }
}

TEST(SolveReuse, ANothingBelowTheCutoffAnswerRaisesTheBound) {
  // Count 3 found nothing below 500: a later solve at 4 treats f(3) as at least 500.
  battplan::TChargerBounds bounds;
  bounds.Reset(8);
  bounds.Record(8, LP_SOLVED, 400, std::nan(""));
  bounds.Record(2, LP_INFEASIBLE, 0, std::nan(""));
  EXPECT_TRUE(std::isnan(bounds.Cutoff(4, 780, 0.0, 36500.0f)));
  bounds.Record(3, LP_CUTOFF, 0, 500);
  EXPECT_FALSE(std::isnan(bounds.Cutoff(4, 780, 0.0, 36500.0f)));
}

// Whether the bounds known before a cost-only solve at count m already settle it.
struct SettledCase {
  const char* what;
  int m;
  double cutoff;  // NaN: the solve asks for the optimum
  std::vector<std::pair<int, double>> solved;  // count, bound of its optimum
  std::vector<std::pair<int, double>> cut;     // count, cutoff below which it had nothing
  bool expectSettled;
};

TEST(SolveReuse, ACutoffUnderAKnownBoundNeedsNoSolve) {
  const double none = std::nan("");
  const std::vector<SettledCase> cases = {
      // f(4) >= f(8) >= 400: nothing below 390 can exist at 4.
      {"bound of a larger count above the cutoff", 4, 390, {{8, 400}}, {}, true},
      {"bound of the count itself above the cutoff", 4, 390, {{4, 400}}, {}, true},
      // Equal within the solver's tolerance: the solve decides.
      {"bound equal to the cutoff", 4, 400, {{8, 400}}, {}, false},
      {"bound below the cutoff", 4, 450, {{8, 400}}, {}, false},
      // f(3) says nothing about f(4), which may be lower.
      {"only a smaller count known", 4, 390, {{3, 500}}, {}, false},
      {"nothing known", 4, 390, {}, {}, false},
      {"no cutoff", 4, none, {{8, 400}}, {}, false},
      // Count 6 had nothing below 500, so f(4) >= f(6) >= 500.
      {"a larger count cut off higher", 4, 450, {{8, 400}}, {{6, 500}}, true},
      {"a larger count cut off lower", 4, 450, {{8, 400}}, {{6, 420}}, false},
  };
  for (const auto& c : cases) {
    battplan::TChargerBounds bounds;
    bounds.Reset(8);
    for (const auto& [m, bound] : c.solved) bounds.Record(m, LP_SOLVED, bound, none);
    for (const auto& [m, cutoff] : c.cut) bounds.Record(m, LP_CUTOFF, 0, cutoff);
    EXPECT_EQ(bounds.NothingBelow(c.m, c.cutoff), c.expectSettled) << c.what;
  }
  // Counts outside the variant's range are never settled.
  battplan::TChargerBounds bounds;
  bounds.Reset(8);
  bounds.Record(8, LP_SOLVED, 400, none);
  EXPECT_FALSE(bounds.NothingBelow(9, 100));
  EXPECT_FALSE(bounds.NothingBelow(-1, 100));
}

struct TSolverAnswerCase {
  int status;
  double cutoff;
};

struct LooserCase {
  const char* what;
  TSolverAnswerCase stored;
  std::vector<int32_t> choice;
  std::vector<double> capacity;  // of the model asked about
  double cutoff;                 // of the solve asked about (NaN: none)
  bool expectAnswer;
};

TEST(SolveReuse, AnAnswerWithoutSolutionCarriesOverToTighterCapacity) {
  const double none = std::nan("");
  // Stored: choice {0, 1} at station 0 with capacity {4, 4, 2}.
  const std::vector<LooserCase> cases = {
      {"infeasible, every side tighter or equal", {LP_INFEASIBLE, none}, {0, 1}, {3, 4, 2}, none, true},
      {"infeasible, one side looser", {LP_INFEASIBLE, none}, {0, 1}, {3, 5, 2}, none, false},
      {"infeasible, another choice", {LP_INFEASIBLE, none}, {1, 1}, {3, 4, 2}, none, false},
      // A solution at more capacity may not fit the tighter rows: it must be solved.
      {"solved", {LP_SOLVED, none}, {0, 1}, {3, 4, 2}, none, false},
      {"nothing below 500, asked below 400", {LP_CUTOFF, 500}, {0, 1}, {3, 4, 1}, 400, true},
      {"nothing below 500, asked below 600", {LP_CUTOFF, 500}, {0, 1}, {3, 4, 1}, 600, false},
      {"nothing below 500, asked for the optimum", {LP_CUTOFF, 500}, {0, 1}, {3, 4, 1}, none, false},
  };
  for (const auto& c : cases) {
    battplan::TModelCache cache;
    const std::vector<int32_t> stored{0, 1};
    const std::vector<double> capacity{4, 4, 2};
    battplan::TSolverAnswer answer;
    answer.status = c.stored.status, answer.cutoff = c.stored.cutoff;
    if (answer.status == LP_SOLVED) answer.x = {1.0, 2.0};
    cache.Store(0, stored, capacity, answer);
    const battplan::TSolverAnswer* found = cache.FindLooser(0, c.choice, c.capacity, c.cutoff);
    EXPECT_EQ(found != nullptr, c.expectAnswer) << c.what;
    if (found) {
      EXPECT_EQ(found->status, c.stored.status) << c.what;
    }
    // Another station's model is another model.
    EXPECT_EQ(cache.FindLooser(1, c.choice, c.capacity, c.cutoff), nullptr) << c.what;
  }
}

}  // namespace
