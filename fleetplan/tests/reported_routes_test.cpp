// The walk of the reports over a plan's routes: the generated routes whose numbers of e-buses
// sum above 0, in generation order, each with its pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fleetplan/model/route.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/evaluated_plan.h"

namespace {

struct Shown {
  std::string route;
  int index, first, count;
  std::vector<float> numbers;
  std::vector<int32_t> busTypes;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Walk(const fleetplan::TSolution& plan) {
  std::vector<Shown> shown;
  for (const fleetplan::TSolution::ReportedRoute& r : plan.ReportedRoutes())
    shown.push_back({r.route.GetShortName(), r.index, r.first, r.count, {r.numbers.begin(), r.numbers.end()},
                     {r.busTypes.begin(), r.busTypes.end()}});
  return shown;
}

// Routes R (pairs 0 and 1) and R2 (pair 2): a route is shown while any of its pairs has
// e-buses, with all of its pairs.
TEST(ReportedRoutes, RoutesWithEBuses) {
  testing_support::TempDir dir("reported_routes");
  fleet_test::EvaluatedPlan e(dir, fleet_test::EvaluationTables(1000000, 10000, true), 3, {0, 3, 1});
  ASSERT_TRUE(e.plan);
  fleetplan::TSolution& plan = *e.plan;
  ASSERT_EQ(plan.n_r_b(), (std::vector<int32_t>{2, 1}));
  const std::vector<int32_t>& types = plan.ind_b_rb();
  const Shown r{"R", 0, 0, 2, {}, {types[0], types[1]}};
  const Shown r2{"R2", 1, 2, 1, {}, {types[2]}};
  struct Case {
    std::vector<float> numbers;
    std::vector<Shown> shown;
  };
  const std::vector<Case> cases = {
      {{0, 3, 1}, {r, r2}},
      {{0, 0, 1}, {r2}},
      {{2, 0, 0}, {r}},
      {{0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.numbers));
    plan.SetNV(c.numbers);
    std::vector<Shown> expected = c.shown;
    for (Shown& s : expected)
      s.numbers.assign(c.numbers.begin() + s.first, c.numbers.begin() + s.first + s.count);
    EXPECT_EQ(Walk(plan), expected);
  }
}

}  // namespace
