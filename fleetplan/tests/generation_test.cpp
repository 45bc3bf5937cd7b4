// Candidate generation over many seeds and every scheme on a network with the awkward
// cases: whenever a plan is built, its structure and charging plan hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

using fleetplan::TProblem;
using fleetplan::TSolution;

void ExpectWellFormed(const TProblem& problem, const TSolution& plan, const std::string& where) {
  SCOPED_TRACE(where);
  const int types = problem.BusCount();
  const auto& rows = plan.ind_rb();
  ASSERT_EQ(static_cast<int>(plan.n_r_b().size()), plan.n_routes_gen());
  int k = 0, entries = 0;
  for (int i = 0; i < plan.n_routes_gen(); ++i) {
    const int32_t r = plan.ind_routes_gen()[static_cast<size_t>(i)];
    int chosen = 0;
    for (int b = 0; b < types; ++b) chosen += rows[static_cast<size_t>(i * types + b)] > 0;
    ASSERT_EQ(plan.n_r_b()[static_cast<size_t>(i)], chosen);
    for (int b = 0; b < types; ++b) {
      if (rows[static_cast<size_t>(i * types + b)] <= 0) continue;
      ASSERT_EQ(plan.ind_r_rb()[static_cast<size_t>(k)], r);
      ASSERT_EQ(plan.ind_b_rb()[static_cast<size_t>(k)], b);
      const fleetplan::TRoute& route = *problem.Routes()[static_cast<size_t>(r)];
      const fleetplan::TBus& bus = *problem.Buses()[static_cast<size_t>(b)];
      const int position = route.GetBusPositions()[static_cast<size_t>(b)];
      ASSERT_GE(position, 0);
      const int n = route.GetStopCount();
      ASSERT_EQ(plan.PairStops()[static_cast<size_t>(k)], entries);
      float time = route.d_rb()[static_cast<size_t>(position)];
      for (int s = 0; s < n; ++s) {
        const size_t e = static_cast<size_t>(entries + s);
        const int32_t c = plan.TC_rb()[e];
        if (c == -1) {
          EXPECT_EQ(plan.CT_rb()[e], 0.0f);
          continue;
        }
        const fleetplan::TNodeStation& station = *route.GetStops()[static_cast<size_t>(s)]->GetNodeStation();
        EXPECT_GE(station.GetPositions()[static_cast<size_t>(c)], 0) << "stop " << s;
        EXPECT_GE(bus.GetPositions()[static_cast<size_t>(c)], 0) << "stop " << s;
        EXPECT_EQ(plan.CT_rb()[e], station.GetChargingTime(problem.Tables(), c, b));
        if (s < n - 1) time += plan.CT_rb()[e];
      }
      EXPECT_EQ(plan.T_rb()[static_cast<size_t>(k)], time);
      entries += n;
      ++k;
    }
  }
  EXPECT_EQ(plan.n_var_sub(), k);
  EXPECT_EQ(plan.n_var_sub(), std::accumulate(plan.n_r_b().begin(), plan.n_r_b().end(), 0));
  EXPECT_EQ(plan.n_r_b_st(), entries);
  EXPECT_EQ(static_cast<int>(plan.TC_rb().size()), entries);
}

struct Scheme {
  const char* name;
  int meth;
  const char* routes;  // selection of routes, empty for none
  const char* buses;
};

TEST(Generation, EverySchemeOverManySeedsBuildsWellFormedPlansOrFails) {
  const Scheme schemes[] = {
      {"random", 0, "", ""},      {"enumerate all", 1, "", ""}, {"random n_add", 2, "", ""},
      {"route by a", 3, "", ""},  {"route by iter", 4, "", ""}, {"given list", 5, "", ""},
      {"fixed route", 6, "", ""}, {"route and bus", 7, "", ""}, {"route and bus iter", 8, "", ""},
      {"routes", 0, "R1,R3,R2", ""}, {"buses", 0, "", "E1,E3"}, {"both", 0, "R4,R3", "E3,E2"},
  };
  for (const Scheme& scheme : schemes) {
    for (int genOld : {0, 1}) {
      testing_support::TempDir dir("generation");
      auto settings = fleet_test::CitySettings();
      settings.meth = scheme.meth;
      settings.gen_old = genOld;
      settings.n_add = 3;
      settings.iter = 1;  // meth 4: route 1 / 3 = 0 (R1), e-bus type 1 % 3 = 1 (E2)
      auto problem = fleet_test::ImportPlanNetwork(dir, settings);
      ASSERT_TRUE(problem);
      std::string message;
      if (*scheme.routes) {
        ASSERT_EQ(problem->SelectRoutes(scheme.routes, ',', &message), 0) << message;
      }
      if (*scheme.buses) {
        ASSERT_EQ(problem->SelectBuses(scheme.buses, ',', &message), 0) << message;
      }
      problem->SetRouteAndBus(scheme.meth >= 6 ? 2 : 0, scheme.meth >= 7 ? 0 : -1);
      const int32_t given[] = {3, 1, 2, 0};
      if (scheme.meth == 1) problem->FormEnumeration({});
      if (scheme.meth == 5) problem->FormEnumeration(given);
      int built = 0;
      for (int seed = 0; seed < 60; ++seed) {
        platform::Srand(static_cast<uint32_t>(seed));
        TSolution plan(problem.get());
        if (!plan.Generate(seed)) continue;
        ++built;
        ExpectWellFormed(*problem, plan, std::string(scheme.name) + " seed " + std::to_string(seed));
        // Only an explicit choice of the route (meth 3, a selection) may name R2.
        if (scheme.meth != 3 && !*scheme.routes) {
          for (int32_t r : plan.ind_routes_gen()) EXPECT_NE(r, 1) << "R2 has no valid e-bus type";
        }
      }
      EXPECT_GT(built, 0) << scheme.name << " gen_old " << genOld;
    }
  }
}

TEST(Generation, FromOldPlansTheOldFleetAtItsOldStations) {
  testing_support::TempDir dir("generation_old");
  auto problem = fleet_test::ImportPlanNetwork(dir, fleet_test::CitySettings());
  ASSERT_TRUE(problem);
  TSolution plan(problem.get());
  float objectives[4];
  plan.FromOld(objectives);
  ASSERT_EQ(plan.n_routes_gen(), 1);
  EXPECT_EQ(plan.ind_routes_gen()[0], 2);
  ASSERT_EQ(plan.n_var_sub(), 2);
  ExpectWellFormed(*problem, plan, "FromOld");
  // R3's old E1 charge at D (DC), T1 (PG) and T2 (PG).
  const std::vector<int32_t> expected = {0, 1, -1, 1, -1, 0, -1, -1, -1, 2};
  EXPECT_EQ(plan.TC_rb(), expected);
}

TEST(Generation, CombinationSchemeStepsThroughTheValidRoutesOnly) {
  testing_support::TempDir dir("generation_enum");
  auto settings = fleet_test::CitySettings();
  settings.meth = 1;
  auto problem = fleet_test::ImportPlanNetwork(dir, settings);
  ASSERT_TRUE(problem);
  // R1 2 choices, R3 3, R4 2; R2 none and not enumerated.
  EXPECT_EQ(problem->FormEnumeration({}), 12);
  EXPECT_EQ(problem->State().enumerationRoutes, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(problem->State().enumerationOdometer, (std::vector<int32_t>{0, 0, -1}));
}

// meth 3: the iteration a gives route a / (e-bus types) and e-bus type a mod (e-bus types);
// a route beyond the table gives route 0; a type not eligible on the route fails.
TEST(Generation, RouteAndTypeOfTheIteration) {
  struct Case {
    int a;
    bool built;
    int32_t route, bus;
  };
  // Three e-bus types: 7 gives R3 with E2; 11 R4 with E3; 12 route 4, beyond the table: R1
  // with E1; 2 gives R1 with E3, which R1 does not offer.
  const Case cases[] = {{7, true, 2, 1}, {11, true, 3, 2}, {12, true, 0, 0}, {2, false, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    testing_support::TempDir dir("generation_meth3");
    auto tables = fleet_test::PlanNetworkTables();
    // E2 with the range to run R3.
    std::string& routes = tables["routes.txt"];
    routes.replace(routes.find("E1,E3,E2\n1,1,0\n200,200,1\n"), 26, "E1,E3,E2\n1,1,0\n200,200,200\n");
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.meth = 3;
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    ASSERT_EQ(problem->BusCount(), 3);
    TSolution plan(problem.get());
    const bool built = plan.Generate(c.a);
    EXPECT_EQ(built, c.built);
    EXPECT_EQ(plan.ind_routes_gen(), std::vector<int32_t>{c.route});
    if (!built) continue;
    ExpectWellFormed(*problem, plan, "meth 3");
    EXPECT_EQ(plan.ind_b_rb(), std::vector<int32_t>{c.bus});
  }
}

// n_add above the number of other valid routes draws each of them once (R2 has no valid
// type); with gen_old the route with old e-buses (R3) leads and is not drawn again.
TEST(Generation, NAddAboveTheOtherRoutesDrawsEachOnce) {
  for (int genOld : {0, 1}) {
    testing_support::TempDir dir("generation_n_add");
    auto settings = fleet_test::CitySettings();
    settings.meth = 2;
    settings.n_add = 10;
    settings.gen_old = genOld;
    // Budgets that take every route's smallest fleet.
    auto tables = fleet_test::PlanNetworkTables();
    tables["probl.txt"] = "//m,ucc,uoc,dtp,form_ind\n2,500000000,60000000,12,1\n";
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    for (int a = 0; a < 20; ++a) {
      SCOPED_TRACE(::testing::Message() << "gen_old " << genOld << " a " << a);
      TSolution plan(problem.get());
      plan.GenerateSeeded(a, 1);
      std::vector<int32_t> routes = plan.ind_routes_gen();
      ASSERT_EQ(routes.size(), 3u);
      if (genOld) {
        EXPECT_EQ(routes[0], 2);
      }
      std::sort(routes.begin(), routes.end());
      EXPECT_EQ(routes, (std::vector<int32_t>{0, 2, 3}));
    }
  }
}

// The charging sites of R1 served by E2, a type that may need several charging stops. Listed
// in "buses1.txt", E2 can drive between any stops (its e_rb[0][0] is '1'): no walk adds a
// site, and the sites are those with old stations and R1's first stop. With its computed
// indicators (e_rb[0][0] '0'), the walks add a stop of R1 for some seeds.
TEST(Generation, NoWalkSitesForATypeThatDrivesTheWholeCycle) {
  for (const bool wholeCycle : {true, false}) {
    SCOPED_TRACE(wholeCycle ? "E2 drives the cycle" : "E2 charges on the way");
    testing_support::TempDir dir("generation_walk");
    auto tables = fleet_test::PlanNetworkTables();
    std::string& routes = tables["routes.txt"];
    routes.replace(routes.find("E1,E2\n0,0\n200,6\n"), 16, "E1,E2\n0,0\n200,200\n");
    if (wholeCycle) tables["buses1.txt"] = "//special e-buses\nE2\n";
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.meth = 7;
    auto problem = fleet_test::ImportPlanProblem(dir, settings);
    ASSERT_TRUE(problem);
    problem->SetRouteAndBus(0, 1);
    ASSERT_EQ(problem->Buses()[1]->GetSpecialMark(), 1);
    const fleetplan::TRoute& r1 = *problem->Routes()[0];
    const int position = r1.GetBusPositions()[1];
    ASSERT_GE(position, 0);
    EXPECT_EQ(r1.e_rb(position)[0] == '1', wholeCycle);
    std::vector<int32_t> expected(problem->NodeOrder().begin(), problem->NodeOrder().begin() + problem->NodeOrderFirst());
    const int32_t first = r1.GetStops()[0]->GetNum();
    if (std::find(expected.begin(), expected.end(), first) == expected.end()) expected.push_back(first);
    std::sort(expected.begin(), expected.end());
    int built = 0, walked = 0;
    for (int seed = 0; seed < 30; ++seed) {
      platform::Srand(static_cast<uint32_t>(seed));
      TSolution plan(problem.get());
      if (!plan.Generate(seed)) continue;
      ++built;
      ASSERT_EQ(plan.ind_b_rb(), std::vector<int32_t>{1});
      std::vector<int32_t> sites(plan.ind_v_st().begin(), plan.ind_v_st().begin() + plan.n_v_st_gen());
      std::sort(sites.begin(), sites.end());
      if (wholeCycle) {
        EXPECT_EQ(sites, expected) << "seed " << seed;
      } else if (sites != expected) {
        ++walked;
      }
    }
    EXPECT_GT(built, 0);
    if (!wholeCycle) {
      EXPECT_GT(walked, 0) << "some walk adds a stop without old stations";
    }
  }
}

}  // namespace
