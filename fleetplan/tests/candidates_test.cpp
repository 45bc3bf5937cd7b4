// The outer iterations' helpers of candidates.cpp: the enumeration of e-bus choices over
// many routes, and the Pareto candidates that one generated plan gives.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/solution.h"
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

}  // namespace
