// Reuse across the candidates of a run: a recycled plan is built and searched exactly as a
// new one, and the subproblems of several plans, which share the problem's link work,
// evaluate each as it would alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fleetplan/plan/solution.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

using fleetplan::TProblem;
using fleetplan::TSolution;

void ExpectSamePlan(const TSolution& a, const TSolution& b) {
  EXPECT_EQ(a.n_routes_gen(), b.n_routes_gen());
  EXPECT_EQ(a.n_var_sub(), b.n_var_sub());
  EXPECT_EQ(a.n_r_b_st(), b.n_r_b_st());
  EXPECT_EQ(a.n_v_st_gen(), b.n_v_st_gen());
  EXPECT_EQ(a.ind_routes_gen(), b.ind_routes_gen());
  EXPECT_EQ(a.ind_rb(), b.ind_rb());
  EXPECT_EQ(a.n_r_b(), b.n_r_b());
  EXPECT_EQ(a.ind_r_rb(), b.ind_r_rb());
  EXPECT_EQ(a.ind_b_rb(), b.ind_b_rb());
  EXPECT_EQ(a.ind_v_st(), b.ind_v_st());
  EXPECT_EQ(a.PS_vc(), b.PS_vc());
  EXPECT_EQ(a.TC_rb(), b.TC_rb());
  EXPECT_EQ(a.CT_rb(), b.CT_rb());
  EXPECT_EQ(a.T_rb(), b.T_rb());
  EXPECT_EQ(a.PairStops(), b.PairStops());
  EXPECT_EQ(a.NV_rb(), b.NV_rb());
  EXPECT_EQ(a.BN_jc(), b.BN_jc());
  EXPECT_EQ(a.L_jt(), b.L_jt());
  EXPECT_EQ(a.LinkEntries(), b.LinkEntries());
  EXPECT_EQ(a.GetLinkCost(), b.GetLinkCost());
  EXPECT_EQ(a.ATE_r(), b.ATE_r());
  EXPECT_EQ(a.ATEB_r(), b.ATEB_r());
}

struct Case {
  const char* name;
  bool network;  // the generation test network, else the example city
  int meth;
};

// A plan that was built, searched and valued before, then recycled, against a new plan:
// the same build for every seed, the same search and the same result.
TEST(Recycling, ARecycledPlanIsBuiltAndSearchedAsANewOne) {
  const Case cases[] = {{"city", false, 0}, {"network", true, 0}, {"network n_add", true, 2},
                        {"network route", true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir("recycling");
    auto settings = fleet_test::CitySettings();
    settings.meth = c.meth;
    settings.n_add = 2;
    auto problem = c.network ? fleet_test::ImportPlanNetwork(dir, settings) : fleet_test::ImportCity(dir, settings);
    ASSERT_TRUE(problem);
    problem->SetRouteAndBus(c.meth >= 6 ? 2 : 0, -1);
    TSolution used(problem.get());
    int searched = 0;
    for (int seed = 0; seed < 16; ++seed) {
      SCOPED_TRACE(seed);
      // The recycled plan last held the plan of another seed, searched when it was built.
      used.Recycle();
      const bool builtUsed = used.Generate(seed);
      TSolution fresh(problem.get());
      const bool builtFresh = fresh.Generate(seed);
      ASSERT_EQ(builtUsed, builtFresh);
      if (!builtFresh) continue;
      ExpectSamePlan(used, fresh);
      float values[2] = {0, 0};
      int produced[2] = {0, 0};
      platform::Srand(static_cast<uint32_t>(seed) + 7u);
      const bool feasibleFresh = fleetplan::SolveCandidate(&fresh, false, &values[0], &produced[0]) != nullptr;
      platform::Srand(static_cast<uint32_t>(seed) + 7u);
      const bool feasibleUsed = fleetplan::SolveCandidate(&used, false, &values[1], &produced[1]) != nullptr;
      ASSERT_EQ(feasibleUsed, feasibleFresh);
      if (!feasibleFresh) continue;
      ++searched;
      EXPECT_EQ(values[1], values[0]);
      ExpectSamePlan(used, fresh);
    }
    EXPECT_GT(searched, 0);
  }
}

// The benchmark's replay keeps a subproblem per plan alive at once: evaluated in turns, each
// gives what it gives alone.
TEST(Recycling, SubproblemsAliveTogetherEvaluateAsAlone) {
  testing_support::TempDir dir("recycling_link");
  auto problem = fleet_test::ImportCity(dir);
  ASSERT_TRUE(problem);
  std::vector<std::unique_ptr<TSolution>> plans;
  for (int seed = 0; seed < 40 && plans.size() < 3; ++seed) {
    auto plan = std::make_unique<TSolution>(problem.get());
    if (plan->Generate(seed) && plan->n_var_sub() > 0) plans.push_back(std::move(plan));
  }
  ASSERT_EQ(plans.size(), 3u);
  struct Result {
    bool feasible;
    float value;
    std::vector<float> numbers;
  };
  constexpr int kTurns = 30;
  // Position of turn t of plan p: the box's upper corner scaled down, the generator seeded.
  auto evaluate = [&](fleetplan::TSubProblem& subproblem, int p, int t) {
    std::vector<float> x(subproblem.UpperBounds());
    for (float& v : x) v = v * static_cast<float>((t * 7 + p) % 11) / 10.0f;
    platform::Srand(static_cast<uint32_t>(100 * p + t));
    float objectives[3];
    Result r;
    r.feasible = fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), objectives, 3);
    r.value = objectives[0];
    r.numbers = x;
    return r;
  };
  std::vector<std::vector<Result>> alone(plans.size());
  for (size_t p = 0; p < plans.size(); ++p) {
    platform::Srand(1);
    fleetplan::TSubProblem subproblem(*plans[p]);
    for (int t = 0; t < kTurns; ++t) alone[p].push_back(evaluate(subproblem, static_cast<int>(p), t));
  }
  std::vector<std::unique_ptr<fleetplan::TSubProblem>> subproblems;
  for (const auto& plan : plans) {
    platform::Srand(1);
    subproblems.push_back(std::make_unique<fleetplan::TSubProblem>(*plan));
  }
  int feasible = 0;
  for (int t = 0; t < kTurns; ++t) {
    for (size_t p = 0; p < plans.size(); ++p) {
      const Result r = evaluate(*subproblems[p], static_cast<int>(p), t);
      EXPECT_EQ(r.feasible, alone[p][static_cast<size_t>(t)].feasible) << p << " " << t;
      EXPECT_EQ(r.value, alone[p][static_cast<size_t>(t)].value) << p << " " << t;
      EXPECT_EQ(r.numbers, alone[p][static_cast<size_t>(t)].numbers) << p << " " << t;
      feasible += r.feasible;
    }
  }
  EXPECT_GT(feasible, 0);
}

}  // namespace
