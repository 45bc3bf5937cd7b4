// The evaluation of a position on the hand-computed network of evaluation_network.h.
#include <gtest/gtest.h>

#include <cmath>

#include "common/optim/swarm.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/evaluation_network.h"
#include "platform/random.h"

namespace {

using fleetplan::TSolution;

using fleet_test::EvaluationTables;

std::unique_ptr<fleetplan::TProblem> Import(const testing_support::TempDir& dir, float ucc, float uoc,
                                            bool secondRoute = false, bool onlyE2Old = false) {
  auto tables = EvaluationTables(ucc, uoc, secondRoute);
  if (onlyE2Old) {
    tables["routes.txt"].replace(tables["routes.txt"].find("E1,E2\n1,1"), 9, "E1,E2\n0,1");
    tables["croutes.txt"] = "//old stations\nR\n-1,PG,PG\n";
  }
  for (const auto& [name, content] : tables) dir.Write(name, content);
  auto settings = fleet_test::CitySettings();
  settings.nov_sub = 0;  // positions are taken as they are
  return fleet_test::ImportPlanProblem(dir, settings);
}

struct Evaluated {
  bool feasible;
  float objectives[4];
};

Evaluated Evaluate(fleetplan::TSubProblem& subproblem, std::vector<float> x) {
  Evaluated e{};
  e.feasible = fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), e.objectives, 4);
  return e;
}

// The plan of the existing fleet on the network (one pair per old e-bus type), ready for
// evaluations.
struct OldFleet {
  std::unique_ptr<fleetplan::TProblem> problem;
  std::unique_ptr<TSolution> plan;
  std::unique_ptr<fleetplan::TSubProblem> subproblem;

  OldFleet(const testing_support::TempDir& dir, float ucc, float uoc, bool secondRoute) {
    problem = Import(dir, ucc, uoc, secondRoute);
    if (!problem) return;
    plan = std::make_unique<TSolution>(problem.get());
    float objectives[4];
    plan->FromOld(objectives);
    subproblem = std::make_unique<fleetplan::TSubProblem>(*plan);
  }
};

TEST(Evaluation, HandComputedPositions) {
  testing_support::TempDir dir("evaluation");
  auto problem = Import(dir, 1000000, 10000);
  ASSERT_TRUE(problem);
  TSolution plan(problem.get());
  float objectives[4];
  plan.FromOld(objectives);
  ASSERT_EQ(plan.n_var_sub(), 2);
  // T_rb: E1 40 + 120 at the depot; E2 45 + 6 at T1 (the last stop's time does not count).
  EXPECT_EQ(plan.T_rb(), (std::vector<float>{160, 51}));
  fleetplan::TSubProblem subproblem(plan);

  struct Row {
    std::vector<float> position;
    std::vector<float> numbers;
    bool feasible;
    float value, capital, operating, power;
    std::vector<float> stations;  // BN_jc: (DC, PG) at ND, NT1, NT2
    float linkCost;
    int links;
  };
  const Row rows[] = {
      // 180 passengers; depot load (1 + 2) x 120 / 480 = 0.75 rounds to 1 = the old station;
      // T1 6 / 14.54 and T2 8 / 14.54 round to one station each, linked to TA and TB:
      // 50,000 + 1,000 + 1,500 + 2,000 + 2,500.
      {{2, 1}, {2, 1}, true, 180, 57000 + 350000 + 10000, 6500 + 100, 400, {0, 0, 0, 1, 0, 1}, 57000, 4},
      // E2 would exceed the need beside E1's 300: it gets none, E1 is cut to 240 / 50 = 4;
      // depot load 5 x 0.25 = 1.25 rounds to 2, one of them new.
      {{6, 1}, {4, 0}, true, 200, 401000, 8010, 100, {1, 0, 0, 0, 0, 0}, 0, 0},
      // The whole need by E2 alone.
      {{0, 3}, {0, 3}, true, 240, 57000 + 450000 + 10000, 7500 + 100, 400, {0, 0, 0, 1, 0, 1}, 57000, 4},
      // Nothing served: the route cannot replace its largest vehicle and stays empty.
      {{0, 0}, {0, 0}, false, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.position));
    const Evaluated e = Evaluate(subproblem, row.position);
    EXPECT_EQ(plan.NV_rb(), row.numbers);
    EXPECT_EQ(e.feasible, row.feasible);
    EXPECT_EQ(e.objectives[0], row.value);
    EXPECT_EQ(e.objectives[1], row.capital);
    EXPECT_EQ(e.objectives[2], row.operating);
    EXPECT_EQ(e.objectives[3], row.power);
    EXPECT_EQ(plan.BN_jc(), row.stations);
    EXPECT_EQ(plan.GetLinkCost(), row.linkCost);
    int links = 0;
    for (int32_t l : plan.L_jt()) links += l > 0;
    EXPECT_EQ(links, row.links);
    if (row.links == 4) {  // node stations NT1, NT2 (rows 1, 2) on TA and TB
      EXPECT_EQ(plan.L_jt(), (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
    }
  }
}

TEST(Evaluation, CapitalCostAtTheBoundIsFeasibleAndJustAboveIsNot) {
  for (const auto& [ucc, feasible] : {std::pair{417000.0f, true}, std::pair{416999.0f, false}}) {
    testing_support::TempDir dir("evaluation_ucc");
    auto problem = Import(dir, ucc, 10000);
    ASSERT_TRUE(problem);
    TSolution plan(problem.get());
    float objectives[4];
    plan.FromOld(objectives);
    fleetplan::TSubProblem subproblem(plan);
    const Evaluated e = Evaluate(subproblem, {2, 1});
    EXPECT_EQ(plan.NV_rb(), (std::vector<float>{2, 1}));
    EXPECT_EQ(e.objectives[1], 417000);
    EXPECT_EQ(e.feasible, feasible) << ucc;
  }
}

TEST(Evaluation, IntervalsUseTheConventionalVehiclesOfTheFinalNumbers) {
  testing_support::TempDir dir("evaluation_stale");
  OldFleet old(dir, 1000000, 10000, false);
  ASSERT_TRUE(old.problem);
  const TSolution& plan = *old.plan;
  // 180 of 240 passengers leave one conventional vehicle on the route ...
  Evaluate(*old.subproblem, {2, 1});
  const fleetplan::TRoute& route = *old.problem->Routes()[0];
  EXPECT_EQ(route.nvcn_rb(), (std::vector<int32_t>{1}));
  EXPECT_NEAR(plan.ATE_r()[0], 1 / (1 / 50.0 + 1 / 60.0 + 2 / 160.0 + 1 / 51.0 + 1 / 40.0), 1e-3);
  // ... and a plan serving all of them leaves none: its interval is its e-buses' alone.
  Evaluate(*old.subproblem, {0, 3});
  EXPECT_EQ(route.nvcn_rb(), (std::vector<int32_t>{0}));
  EXPECT_NEAR(plan.ATE_r()[0], 1 / (1 / 50.0 + 1 / 60.0 + 3 / 51.0), 1e-3);
}

TEST(Evaluation, AFailingRouteGivesBackWhatItSpent) {
  testing_support::TempDir dir("evaluation_refund");
  // R spends 2,000 of the 3,000 operating budget on one E1, then cannot add the second
  // one its largest vehicle needs and fails; R2's single E1 then still fits.
  OldFleet old(dir, 1000000, 3000, true);
  ASSERT_TRUE(old.problem);
  ASSERT_EQ(old.plan->n_var_sub(), 3);
  Evaluate(*old.subproblem, {1, 0, 2});
  EXPECT_EQ(old.plan->NV_rb(), (std::vector<float>{0, 0, 1}));
}

TEST(Evaluation, OldFleetPlanIsLinked) {
  testing_support::TempDir dir("evaluation_old");
  auto problem = Import(dir, 1000000, 10000, false, true);
  ASSERT_TRUE(problem);
  TSolution plan(problem.get());
  float objectives[4];
  ASSERT_TRUE(plan.FromOld(objectives));
  // The fitting gives the old E2 pair 2 e-buses; they need stations at T1 and T2, whose node
  // stations have none: each is linked to both transformers.
  EXPECT_EQ(plan.NV_rb(), (std::vector<float>{2}));
  EXPECT_EQ(plan.L_jt(), (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
  float transformerCost = 0, connectionCost = 0;
  EXPECT_TRUE(plan.CheckTransformers(plan.L_jt(), plan.BN_jc(), transformerCost, connectionCost));
  EXPECT_GT(plan.GetLinkCost(), 0);
  EXPECT_EQ(plan.GetLinkCost(), transformerCost + connectionCost);
}

TEST(Evaluation, ScoreWithAZeroBoundIsFinite) {
  const float objectives[3] = {100, 5000, 300};
  EXPECT_EQ(fleetplan::PlanScore(objectives, 0, 600), 100.25f);
  EXPECT_EQ(fleetplan::PlanScore(objectives, 5000, 0), 100.5f);
  const float edge[3] = {100, 1000, 300};
  EXPECT_EQ(fleetplan::PlanScore(edge, 1000, 600), 100.75f);
}

}  // namespace

namespace {

TEST(Evaluation, AStationTypeTheNodeStationDoesNotAllowFailsTheStationCheck) {
  testing_support::TempDir dir("evaluation_disallowed");
  OldFleet old(dir, 1000000, 10000, false);
  ASSERT_TRUE(old.problem);
  TSolution& plan = *old.plan;
  ASSERT_TRUE(Evaluate(*old.subproblem, {2, 1}).feasible);
  // E2 charging at T2 (NT2 allows PG only) with the depot charger DC, as a plan read from a
  // file may say: its load is no station the node station can have.
  std::vector<int32_t> types = plan.TC_rb();
  std::vector<float> times = plan.CT_rb();
  ASSERT_EQ(types, (std::vector<int32_t>{0, -1, -1, -1, 1, 1}));
  types[5] = 0;
  plan.SetChargingPlan(types, times);
  EXPECT_FALSE(Evaluate(*old.subproblem, {2, 1}).feasible);
  EXPECT_FALSE(plan.CalcStations());
}

TEST(Evaluation, CalcIntervalsFillsEveryRouteAndFailsWhenAnyExceedsItsBound) {
  testing_support::TempDir dir("evaluation_intervals");
  OldFleet old(dir, 1000000, 10000, true);
  ASSERT_TRUE(old.problem);
  TSolution& plan = *old.plan;
  ASSERT_EQ(plan.n_routes_gen(), 2);
  // R served fully: no conventional vehicle stays beside its e-buses.
  Evaluate(*old.subproblem, {0, 3, 1});
  ASSERT_EQ(old.problem->Routes()[0]->nvcn_rb(), (std::vector<int32_t>{0}));
  ASSERT_TRUE(plan.CalcIntervals());
  // One E1 beside R's old e-buses runs every 1 / (1/50 + 1/60 + 1/160) = 23.3 minutes, over
  // its 20: the check fails, and R2's interval after it is still filled.
  plan.SetNV(std::vector<float>{1, 0, 1});
  EXPECT_FALSE(plan.CalcIntervals());
  EXPECT_NEAR(plan.ATE_r()[0], 1 / (1 / 50.0 + 1 / 60.0 + 1 / 160.0), 1e-3);
  EXPECT_GT(plan.ATE_r()[1], 0);
}

// The randomized rounding of a position: nov_sub 0 keeps it as it is; in a sampling mode
// pr_ceil_pso 1 always rounds down and 0 always up, whatever the draws; the rounded numbers
// go back into the position.
TEST(Evaluation, RoundingOfAPositionByPrCeilPso) {
  struct Case {
    int novSub;
    float prCeilPso;
    std::vector<float> numbers;
  };
  const std::vector<float> position = {1.5f, 2.25f};
  const Case cases[] = {
      {0, 0.0f, {1.5f, 2.25f}}, {0, 1.0f, {1.5f, 2.25f}}, {1, 0.0f, {2, 3}},
      {1, 1.0f, {1, 2}},        {2, 1.0f, {1, 2}},         {2, 0.0f, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "nov_sub " << c.novSub << " pr_ceil_pso " << c.prCeilPso);
    testing_support::TempDir dir("evaluation_rounding");
    for (const auto& [name, content] : EvaluationTables(1000000, 10000, false)) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.nov_sub = c.novSub;
    settings.pr_ceil_pso = c.prCeilPso;
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    TSolution plan(problem.get());
    float objectives[4];
    plan.FromOld(objectives);
    ASSERT_EQ(plan.n_var_sub(), 2);
    for (uint32_t seed = 0; seed < 20; ++seed) {
      platform::Srand(seed);
      std::vector<float> x = position;
      EXPECT_TRUE(plan.SetPosition(x.data()));
      EXPECT_EQ(plan.NV_rb(), c.numbers) << "seed " << seed;
      EXPECT_EQ(x, c.numbers) << "seed " << seed;
    }
  }
}

// The number of stations a load needs: its whole part, and one more when its fraction is
// above pr_ceil_rnd (0.1). The depot load of E1 is (1 old + 2 new) x charging time / 480
// minutes in the depot; the depot's node station has no old station, so every station
// counted is new.
TEST(Evaluation, StationCountOfALoad) {
  struct Case {
    const char* time;  // charging time of E1 at the depot
    float load;
    float stations;
  };
  const Case cases[] = {{"168", 1.05f, 1}, {"184", 1.15f, 2}, {"8", 0.05f, 0}, {"160", 1.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    testing_support::TempDir dir("evaluation_station_count");
    auto tables = EvaluationTables(1000000, 10000, false);
    tables["nodes_st.txt"].replace(tables["nodes_st.txt"].find("DC\n1\n4"), 6, "DC\n0\n4");
    tables["nodes_ch_time.txt"].replace(tables["nodes_ch_time.txt"].find("ND\n120"), 6, std::string("ND\n") + c.time);
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.nov_sub = 0;
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    TSolution plan(problem.get());
    float objectives[4];
    plan.FromOld(objectives);
    ASSERT_EQ(plan.n_var_sub(), 2);
    plan.SetNV(std::vector<float>{2, 0});
    plan.CalcBothIntervals();
    ASSERT_TRUE(plan.CalcStations());
    // BN_jc: (DC, PG) at ND, NT1, NT2.
    EXPECT_EQ(plan.BN_jc(), (std::vector<float>{c.stations, 0, 0, 0, 0, 0}));
  }
}

// The shape of the subproblem's search: the particle swarm (nov_sub 0) runs npt_sub particles
// for nit_sub iterations; a sampling mode one point for nit_sub x npt_sub iterations. Neither
// judges more than nit_sub x npt_sub positions.
TEST(Evaluation, SearchShapeOfTheSubproblem) {
  struct Case {
    int novSub;
    int iterations;
  };
  for (const Case c : {Case{0, 4}, Case{1, 12}, Case{2, 12}}) {
    SCOPED_TRACE(c.novSub);
    testing_support::TempDir dir("evaluation_shape");
    for (const auto& [name, content] : EvaluationTables(1000000, 10000, false)) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.nov_sub = c.novSub;
    settings.nit_sub = 4;
    settings.npt_sub = 3;
    settings.nit_non_sub = 1000;
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    TSolution plan(problem.get());
    float objectives[4];
    plan.FromOld(objectives);
    fleetplan::TSubProblem subproblem(plan);
    const int64_t before = problem->State().evaluations;
    const auto swarm = fleetplan::SolveSubProblem(subproblem);
    ASSERT_TRUE(swarm);
    EXPECT_EQ(swarm->GetIterationsRun(), c.iterations);
    EXPECT_GT(problem->State().evaluations - before, 0);
    EXPECT_LE(problem->State().evaluations - before, 12);
  }
}

}  // namespace
