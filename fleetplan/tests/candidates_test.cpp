// The outer iterations' helpers of candidates.cpp: the record a problem is created with, the
// enumeration of e-bus choices over many routes, and the Pareto candidates that one generated
// plan gives.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/evaluation_network.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

using fleetplan::TSolution;

// The plan network with its routes replaced: first a route without a valid e-bus type (its
// interval bound is too short), then `count` routes with three valid types each.
std::unique_ptr<fleetplan::TProblem> ImportManyRoutes(const testing_support::TempDir& dir, int count) {
  auto tables = fleet_test::PlanNetworkTables();
  std::string routes = "//each route - 12 rows\n";
  routes += "Line none,N0,1,0.5\nD,T2,S2,T1,S1,T2\n3,2,2,3,2\nE1,E3\n0,0\n200,200\n40000,30000\n50,45\n60,55\nD12\n3\n60\n";
  for (int i = 1; i <= count; ++i) {
    routes += "Line " + std::to_string(i) + ",M" + std::to_string(i) +
              ",1.2,12\nD,T1,S2,T2,S1,T1\n4,2,3,2,2\nE1,E3,E2\n0,0,0\n200,200,200\n40000,30000,45000\n55,50,60\n"
              "65,60,70\nD12,D18\n3,2\n66,70\n";
  }
  tables["routes.txt"] = routes;
  tables.erase("croutes.txt");
  tables.erase("kroutes.txt");
  for (const auto& [name, content] : tables) dir.Write(name, content);
  return fleet_test::ImportPlanProblem(dir, fleet_test::CitySettings());
}

// The problem creates its record with itself, the settings block 0.2, 0.3, 0.3, 0.2 and the
// initial best value, and no running iteration.
TEST(Candidates, TheProblemsRecordHoldsTheSettingsBlock) {
  auto settings = fleet_test::CitySettings();
  settings.initialBest = -250.0f;
  fleetplan::TProblem problem("", 2, settings);
  const fleetplan::ProblPoint& point = problem.Point();
  EXPECT_EQ(point.problem, &problem);
  EXPECT_EQ(point.settings, (std::array<float, 4>{0.2f, 0.3f, 0.3f, 0.2f}));
  EXPECT_EQ(point.initialBest, -250.0f);
  EXPECT_EQ(point.optIter, nullptr);
  EXPECT_EQ(point.mOptIter, nullptr);
}

TEST(Candidates, EnumerationOfManyRoutesIsClampedTo32Bits) {
  testing_support::TempDir dir("candidates_enum");
  auto problem = ImportManyRoutes(dir, 40);
  ASSERT_TRUE(problem);
  ASSERT_EQ(problem->RouteCount(), 41);
  constexpr int32_t kClamped = std::numeric_limits<int32_t>::max();
  auto first = [](int n) {
    std::vector<int32_t> list;
    for (int r = 0; r <= n; ++r) list.push_back(r);  // route 0 has no valid type
    return list;
  };
  struct Case {
    const char* name;
    std::vector<int32_t> list;
    int32_t total;
    size_t enumerated;
  };
  const Case cases[] = {
      {"every route", {}, kClamped, 40},
      {"19 routes: 3^19 fits", first(19), 1162261467, 19},
      {"20 routes: 3^20 does not", first(20), kClamped, 20},
      {"only the route without a type", {0}, 1, 0},
      {"unknown routes are left out", {-1, 41, 3}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problem->FormEnumeration(c.list), c.total);
    const auto& state = problem->State();
    EXPECT_EQ(state.enumerationTotal, c.total);
    ASSERT_EQ(state.enumerationRoutes.size(), c.enumerated);
    EXPECT_EQ(state.enumerationCounts, std::vector<int32_t>(c.enumerated, 3));
    for (int32_t r : state.enumerationRoutes) EXPECT_NE(r, 0);
    if (c.enumerated > 0) {
      EXPECT_EQ(state.enumerationOdometer.back(), -1);
    }
  }
}

// One generated plan gives the occupied slots of its Pareto search as candidates, at most
// `capacity` of them, each with the objective row (as many columns as asked) that its own
// arrays give and the link cost of its own links; the first one is the generated plan,
// without its route list.
TEST(Candidates, ParetoCandidatesOfOnePlanAreJudgedFromTheirOwnArrays) {
  struct Case {
    int capacity, functions;
  };
  for (const Case c : {Case{1, 4}, Case{3, 4}, Case{50, 4}, Case{50, 3}}) {
    SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << " functions " << c.functions);
    testing_support::TempDir dir("candidates_pareto");
    auto problem = fleet_test::ImportCity(dir);
    ASSERT_TRUE(problem);
    // With the routes selected, the e-bus types are drawn from the seed set here (without an
    // iteration, the generation would reseed with iteration 0 every time).
    std::string names, message;
    for (const auto& route : problem->Routes()) {
      if (route->IsValid()) names += route->GetShortName() + ",";
    }
    ASSERT_EQ(problem->SelectRoutes(names, ',', &message), 0) << message;
    const size_t width = static_cast<size_t>(c.functions);
    std::vector<void*> made(static_cast<size_t>(c.capacity), nullptr);
    std::vector<float> rows(static_cast<size_t>(c.capacity) * width, -1.0f);
    int n = 0;
    for (int seed = 0; seed < 20 && n == 0; ++seed) {
      platform::Srand(static_cast<uint32_t>(seed));
      n = fleetplan::GenCandidatesPareto(&problem->Point(), made.data(), rows.data(), c.functions, c.capacity);
    }
    ASSERT_GT(n, 0);
    ASSERT_LE(n, c.capacity);
    if (c.capacity == 50) {
      EXPECT_GT(n, 1) << "the search keeps several points";
    }
    for (int i = 0; i < n; ++i) {
      const auto& plan = *static_cast<const TSolution*>(made[static_cast<size_t>(i)]);
      // Separate plans, each restored from its own slot: no two rows alike.
      for (int k = 0; k < i; ++k) {
        EXPECT_NE(made[static_cast<size_t>(k)], made[static_cast<size_t>(i)]);
        bool same = true;
        for (size_t f = 0; f < width; ++f)
          same = same && rows[static_cast<size_t>(k) * width + f] == rows[static_cast<size_t>(i) * width + f];
        EXPECT_FALSE(same) << "candidates " << k << " and " << i;
      }
      float objectives[4];
      EXPECT_TRUE(plan.CalcObjectives(4, objectives)) << "candidate " << i;
      for (size_t f = 0; f < width; ++f) EXPECT_EQ(rows[static_cast<size_t>(i) * width + f], objectives[f]);
      float transformerCost = 0, connectionCost = 0;
      EXPECT_TRUE(plan.CheckTransformers(plan.L_jt(), plan.BN_jc(), transformerCost, connectionCost));
      EXPECT_EQ(plan.GetLinkCost(), transformerCost + connectionCost) << "candidate " << i;
    }
    EXPECT_TRUE(static_cast<const TSolution*>(made[0])->ind_routes_gen().empty());
    for (size_t k = static_cast<size_t>(n) * width; k < rows.size(); ++k) EXPECT_EQ(rows[k], -1.0f);
    for (int i = 0; i < n; ++i) fleetplan::DeleteCandidate(nullptr, made[static_cast<size_t>(i)]);
  }
}

// Plans of the evaluation network with its second route (R: E1, E2; R2: E1), read from the
// lines of ".sol" files so that their pairs can stand in any order.
struct SolPlans {
  testing_support::TempDir dir{"candidates_equal"};
  std::unique_ptr<fleetplan::TProblem> problem;

  SolPlans() {
    for (const auto& [name, content] : fleet_test::EvaluationTables(1000000, 10000, true)) dir.Write(name, content);
    problem = fleet_test::ImportPlanProblem(dir, fleet_test::CitySettings());
  }
  // Pairs (route, e-bus type) in the order given, each with its charging block; the number
  // of e-buses of each; the new stations and links of the node stations ND, NT1, NT2.
  std::unique_ptr<TSolution> Read(const std::vector<std::pair<int, int>>& pairs, const std::string& numbers,
                                  const std::string& stations = "1 0\n0 1\n0 1\n",
                                  const std::string& links = "0 0\n1 1\n1 1\n") {
    std::string routes, types, charging, times;
    for (const auto& [r, b] : pairs) {
      routes += std::to_string(r) + " ";
      types += std::to_string(b) + " ";
      // E1 charges at the depot, E2 at both terminals.
      charging += b == 0 ? "0 -1 -1 " : "-1 1 1 ";
      times += b == 0 ? "120 0 0 " : (r == 0 ? "0 6 8 " : "0 8 6 ");
    }
    // n_r_b: the length of each run of pairs of one route.
    std::string counts;
    int blocks = 0;
    for (size_t k = 0; k < pairs.size(); ++blocks) {
      size_t end = k;
      while (end < pairs.size() && pairs[end].first == pairs[k].first) ++end;
      counts += std::to_string(end - k) + " ";
      k = end;
    }
    const std::string text = std::to_string(blocks) + " " + std::to_string(pairs.size()) + " " +
                             std::to_string(3 * pairs.size()) + " 0\n" + routes + "\n" + types + "\n" + counts + "\n" +
                             charging + "\n" + times + "\n" + numbers + "\n" + stations + links;
    dir.Write("plan.sol", text);
    auto plan = std::make_unique<TSolution>(problem.get());
    std::string message;
    const int read = plan->FromFileName(dir.File("plan.sol"), &message);
    EXPECT_EQ(read, 1) << message << "\n" << text;
    return read == 1 ? std::move(plan) : nullptr;
  }
};

// The duplicate test of the outer iterations compares the numbers per route and e-bus type
// and the links; pair order, stations and unused pairs take no part.
TEST(Candidates, EqualPlans) {
  SolPlans plans;
  ASSERT_TRUE(plans.problem);
  const auto base = plans.Read({{0, 0}, {0, 1}, {1, 0}}, "2 1 1");
  ASSERT_TRUE(base);
  struct Case {
    const char* name;
    std::unique_ptr<TSolution> other;
    bool equal;
  };
  auto changed = [&](auto change) {
    auto plan = std::make_unique<TSolution>(base.get());
    change(*plan);
    return plan;
  };
  Case cases[] = {
      {"the same pairs in another order", plans.Read({{1, 0}, {0, 1}, {0, 0}}, "1 1 2"), true},
      {"other new stations", changed([](TSolution& p) { p.SetBN(std::vector<float>{1, 0, 0, 2, 0, 0}); }), true},
      {"one link other", changed([](TSolution& p) { p.SetL(std::vector<int32_t>{0, 0, 1, 0, 1, 1}); }), false},
      {"one number other", changed([](TSolution& p) { p.SetNV(std::vector<float>{2, 1, 2}); }), false},
      {"the numbers of two types swapped", changed([](TSolution& p) { p.SetNV(std::vector<float>{1, 2, 1}); }),
       false},
      {"a copy", changed([](TSolution&) {}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.other);
    EXPECT_EQ(base->IsEqual(*c.other), c.equal);
    EXPECT_EQ(fleetplan::EqualCandidates(nullptr, c.other.get(), base.get()), c.equal);
  }
  // A pair without e-buses is no part of the plan: as if it were not listed.
  const auto unused = plans.Read({{0, 0}, {0, 1}, {1, 0}}, "2 0 1");
  const auto without = plans.Read({{0, 0}, {1, 0}}, "2 1");
  ASSERT_TRUE(unused && without);
  EXPECT_TRUE(unused->IsEqual(*without));
  EXPECT_TRUE(fleetplan::EqualCandidates(nullptr, without.get(), unused.get()));
  EXPECT_FALSE(base->IsEqual(*without));
}

// The copy callback: a copy holds the plan's structure, numbers, stations, links and charging
// plan, not its generated route list; no plan gives no copy, and the copy of no plan is an
// empty plan without a problem.
TEST(Candidates, CopiedPlans) {
  SolPlans plans;
  ASSERT_TRUE(plans.problem);
  const auto plan = plans.Read({{0, 0}, {0, 1}, {1, 0}}, "2 1 1");
  ASSERT_TRUE(plan);
  const int64_t live = TSolution::LiveCount();
  EXPECT_EQ(fleetplan::CopyCandidate(nullptr, nullptr), nullptr);
  EXPECT_EQ(TSolution::LiveCount(), live);

  auto* copy = static_cast<TSolution*>(fleetplan::CopyCandidate(nullptr, plan.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Problem(), plans.problem.get());
  EXPECT_EQ(copy->NV_rb(), plan->NV_rb());
  EXPECT_EQ(copy->ind_r_rb(), plan->ind_r_rb());
  EXPECT_EQ(copy->ind_b_rb(), plan->ind_b_rb());
  EXPECT_EQ(copy->n_r_b(), plan->n_r_b());
  EXPECT_EQ(copy->BN_jc(), plan->BN_jc());
  EXPECT_EQ(copy->L_jt(), plan->L_jt());
  EXPECT_EQ(copy->TC_rb(), plan->TC_rb());
  EXPECT_EQ(copy->CT_rb(), plan->CT_rb());
  EXPECT_EQ(copy->T_rb(), plan->T_rb());
  EXPECT_EQ(copy->GetLinkCost(), plan->GetLinkCost());
  EXPECT_EQ(copy->ATE_r(), std::vector<float>(2, 0.0f));
  EXPECT_TRUE(copy->ind_routes_gen().empty());
  EXPECT_TRUE(copy->IsEqual(*plan));
  EXPECT_EQ(fleetplan::DeleteCandidate(nullptr, copy), 1);
  EXPECT_EQ(TSolution::LiveCount(), live);

  {
    const TSolution empty(static_cast<const TSolution*>(nullptr));
    EXPECT_EQ(TSolution::LiveCount(), live + 1);
    EXPECT_EQ(empty.Problem(), nullptr);
    EXPECT_EQ(empty.n_var_sub(), 0);
    EXPECT_EQ(empty.n_routes_gen(), 0);
    EXPECT_TRUE(empty.NV_rb().empty());
    EXPECT_TRUE(empty.BN_jc().empty());
    EXPECT_TRUE(empty.L_jt().empty());
    EXPECT_TRUE(empty.TC_rb().empty());
  }
  EXPECT_EQ(TSolution::LiveCount(), live);
  EXPECT_EQ(fleetplan::DeleteCandidate(nullptr, nullptr), 1);
}

}  // namespace
