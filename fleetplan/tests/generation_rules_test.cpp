// The rules of the candidate generation, each on a small change of the plan network that
// shows it: the open passenger need that each chosen e-bus type lowers, the bound on the
// e-buses of the drawn routes, the budgets that the multi-start's trim spends, and the draw
// of a station type among those allowed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fleetplan/model/route.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

using fleetplan::TProblem;
using fleetplan::TSolution;

// The plan network with one text replaced in "routes.txt" and the budgets of `probl`.
std::unique_ptr<TProblem> ImportChanged(const testing_support::TempDir& dir, const std::string& from,
                                        const std::string& to, const std::string& probl = "",
                                        const fleetplan::FleetSettings& settings = fleet_test::CitySettings()) {
  auto tables = fleet_test::PlanNetworkTables();
  std::string& routes = tables["routes.txt"];
  if (!from.empty()) {
    const size_t at = routes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) routes.replace(at, from.size(), to);
  }
  if (!probl.empty()) tables["probl.txt"] = "//m,ucc,uoc,dtp,form_ind\n2," + probl + ",12,1\n";
  for (const auto& [name, content] : tables) dir.Write(name, content);
  return fleet_test::ImportPlanProblem(dir, settings);
}

// The e-bus types chosen for the first generated route.
std::set<int> ChosenTypes(const TProblem& problem, const TSolution& plan) {
  std::set<int> types;
  for (int b = 0; b < problem.BusCount(); ++b) {
    if (plan.ind_rb()[static_cast<size_t>(b)] > 0) types.insert(b);
  }
  return types;
}

// A type is taken only while one bus of it still fits the open need, and each type taken
// lowers the need by its capacity: so R1 with a need of 140 (E1 80, E2 100) gets one type
// whatever the draw, and R3 with a need of 90 takes its old E1 (80) but not its old E3 (60).
TEST(GenerationRules, EachChosenTypeLowersTheOpenNeed) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* route;
    std::set<std::set<int>> allowed;
  };
  const Case cases[] = {
      {"drawn types", "Line one,R1,1,10\nD,T1,S1,T2,S2,T1\n3,2,2,3,2\nE1,E2\n0,0\n200,6\n40000,45000\n50,55\n60,65\nD12\n8\n",
       "Line one,R1,1,100\nD,T1,S1,T2,S2,T1\n3,2,2,3,2\nE1,E2\n0,0\n200,200\n40000,45000\n50,55\n60,65\nD18\n1\n",
       "R1", {{0}, {1}}},
      {"old types", "D12,D18\n3,2\n66,70\n", "D12\n1\n66\n", "R3", {{0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("generation_need");
    auto problem = ImportChanged(dir, c.from, c.to);
    ASSERT_TRUE(problem);
    std::string message;
    ASSERT_EQ(problem->SelectRoutes(c.route, ',', &message), 0) << message;
    int chosen = 0;
    for (int seed = 0; seed < 40; ++seed) {
      TSolution plan(problem.get());
      plan.GenerateSeeded(seed, 0);
      platform::Srand(static_cast<uint32_t>(seed));
      if (!plan.ChooseBusTypes(seed, 0)) continue;
      ++chosen;
      const std::set<int> types = ChosenTypes(*problem, plan);
      EXPECT_EQ(c.allowed.count(types), 1u) << "seed " << seed << ": " << types.size() << " types";
    }
    EXPECT_GT(chosen, 0);
  }
}

// The drawn routes are added while the sum of their smallest counts stays within the largest
// fleet that the budgets allow. Smallest counts: R1 6, R3 3, R4 5 (R2 is not valid). All
// three routes are drawn (n_add 10, no leading route).
TEST(GenerationRules, DrawnRoutesStayWithinTheLargestFleet) {
  struct Case {
    const char* budgets;
    int32_t largest;
    size_t routes;
  };
  // 3,000,000 buys 7 E3; 3,600,000 buys 9 E3, which takes R1 and R3 exactly; 50,000,000
  // with 600,000 for operating costs 20 E3.
  const Case cases[] = {{"3000000,600000", 7, 1}, {"3600000,600000", 9, 2}, {"50000000,600000", 20, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budgets);
    testing_support::TempDir dir("generation_bound");
    auto settings = fleet_test::CitySettings();
    settings.gen_old = 0;
    settings.n_add = 10;
    auto problem = ImportChanged(dir, "", "", c.budgets, settings);
    ASSERT_TRUE(problem);
    ASSERT_EQ(problem->State().largestBusCount, c.largest);
    for (int a = 0; a < 20; ++a) {
      TSolution plan(problem.get());
      plan.GenerateSeeded(a, 1);
      EXPECT_EQ(plan.ind_routes_gen().size(), c.routes) << "a " << a;
      int32_t total = 0;
      for (int32_t r : plan.ind_routes_gen()) {
        int32_t m = c.largest;
        for (int32_t v : problem->Routes()[static_cast<size_t>(r)]->min_nv_rb()) m = std::min(m, v);
        total += m;
      }
      EXPECT_LE(total, c.largest) << "a " << a;
    }
  }
}

// The trim walks the routes in order; each kept route spends its cheapest capital and
// operating needs (R1: 6 E1, 3,000,000 and 240,000; R4: 5 E3, 2,000,000 and 150,000). The
// needs start at the full budgets, so a first route whose cheapest type costs more is kept
// and takes the budgets whole.
TEST(GenerationRules, TrimSpendsTheBudgetsRouteByRoute) {
  struct Case {
    const char* what;
    const char* routes;
    const char* budgets;
    std::vector<int32_t> kept;
  };
  const Case cases[] = {
      {"both fit, R4 exactly", "R1,R4", "5000000,600000", {0, 3}},
      {"capital left after R1 too small for R4", "R1,R4", "4000000,600000", {0}},
      {"operating left after R1 too small for R4", "R1,R4", "50000000,300000", {0}},
      {"R4 first, then R1 exactly", "R4,R1", "5000000,390000", {3, 0}},
      {"R1 costs more than the capital budget", "R1,R4", "2500000,600000", {0}},
      {"R1 costs more than the operating budget", "R1,R4", "50000000,200000", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("generation_trim");
    auto problem = ImportChanged(dir, "", "", c.budgets);
    ASSERT_TRUE(problem);
    std::string message;
    ASSERT_EQ(problem->SelectRoutes(c.routes, ',', &message), 0) << message;
    TSolution plan(problem.get());
    plan.GenerateSeeded(0, 0);
    plan.TrimByBudget();
    EXPECT_EQ(plan.ind_routes_gen(), c.kept);
    EXPECT_EQ(plan.n_routes_gen(), static_cast<int>(c.kept.size()));
  }
}

// R4's first stop D (node station ND: DC and PG) gets a station type drawn among those that
// the node station and the pair's e-bus type both allow, and over the seeds each of them
// comes up: E3 (FC, DC, PG) takes DC or PG; E2 (PG, FC), planned beside E3, only PG, although
// E3 makes DC possible at D.
TEST(GenerationRules, StationTypeIsDrawnAmongTheAllowedOnes) {
  struct Case {
    const char* what;
    int meth;
    int32_t bus;  // -1: every type of the route
    std::map<int32_t, std::set<int32_t>> types;  // per e-bus type, the station types at D
  };
  const Case cases[] = {
      {"E3 alone", 7, 2, {{2, {0, 1}}}},
      {"E2 and E3", 6, -1, {{1, {1}}, {2, {0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir("generation_station_type");
    auto settings = fleet_test::CitySettings();
    settings.meth = c.meth;
    auto problem = ImportChanged(dir, "", "", "", settings);
    ASSERT_TRUE(problem);
    problem->SetRouteAndBus(3, c.bus);
    std::map<int32_t, std::set<int32_t>> types;
    for (int seed = 0; seed < 40; ++seed) {
      TSolution plan(problem.get());
      if (!plan.Generate(seed)) continue;
      for (int k = 0; k < plan.n_var_sub(); ++k)
        types[plan.ind_b_rb()[static_cast<size_t>(k)]].insert(plan.TC_rb()[static_cast<size_t>(plan.PairStops()[static_cast<size_t>(k)])]);
    }
    EXPECT_EQ(types, c.types);
  }
}

}  // namespace
