// Candidate generation over many seeds and every scheme on a network with the awkward
// cases: whenever a plan is built, its structure and charging plan hold together.
#include <gtest/gtest.h>

#include <numeric>

#include "fleetplan/model/bus.h"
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

}  // namespace
