// The generated large city of the benchmarks is one a plan can serve: every route has a
// valid e-bus type, a candidate over all routes generates with one or two types per route,
// and its smallest numbers of e-buses give a feasible, linked plan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleetplan/bench/large_city.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

TEST(LargeCity, EveryRouteIsServedByACandidateWithOneOrTwoTypes) {
  testing_support::TempDir dir("large_city");
  fleet_bench::GenerateCity(dir.path());
  auto problem = fleet_test::ImportPlanProblem(dir, fleet_test::CitySettings());
  ASSERT_TRUE(problem);
  std::string names;
  for (const auto& route : problem->Routes()) {
    EXPECT_TRUE(route->IsValid()) << route->GetShortName();
    names += route->GetShortName() + ",";
  }
  std::string message;
  ASSERT_EQ(problem->SelectRoutes(names, ',', &message), 0) << message;
  problem->BuildPlanTables();

  for (int seed = 1; seed <= 3; ++seed) {
    platform::Srand(static_cast<uint32_t>(seed));
    fleetplan::TSolution plan(problem.get());
    ASSERT_TRUE(plan.Generate(seed)) << "seed " << seed;
    ASSERT_EQ(plan.n_routes_gen(), fleet_bench::kRoutes);
    for (int32_t pairs : plan.n_r_b()) {
      EXPECT_GE(pairs, 1);
      EXPECT_LE(pairs, 2);
    }
    fleetplan::TSubProblem subproblem(plan);
    std::vector<float> x(subproblem.LowerBounds());
    float objectives[3];
    EXPECT_TRUE(fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), objectives, 3))
        << "seed " << seed;
    EXPECT_GT(objectives[0], 0);
  }
}

}  // namespace
