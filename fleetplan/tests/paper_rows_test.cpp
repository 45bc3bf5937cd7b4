// The paper rows (LaTeX) of a plan on the hand-computed network of evaluation_network.h: the
// old-fleet plan of route R evaluated at chosen numbers of e-buses.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/evaluated_plan.h"

namespace {

using fleetplan::TSolution;

using fleet_test::EvaluatedPlan;
using fleet_test::Written;

// The network with its one route R.
std::map<std::string, std::string> Tables() { return fleet_test::EvaluationTables(1000000, 10000, false); }

// Numbers {2, 1}: 180 passengers of 240, one D12 still runs; one new pantograph at each
// terminal, both linked to TA and TB; the depot's one old charger is enough. Numbers {6, 1}
// are fitted to {4, 0}: one D12 still runs, the depot needs a second charger.
TEST(PaperRows, RowsOfOnePlan) {
  struct Case {
    std::string name;
    int prnSol;
    std::vector<float> numbers;
    std::string costs, stations, routes, departures;
  };
  const std::vector<Case> cases = {
      {"short names", 3, {2, 1},
       "R & 180 & 417000 & 6600 \\\\ \\hline\n\nDeviation: ucc=42% uoc=66%\n",
       "ND. DC & Old: 1 & R \\\\ \\hline\n\n"
       "NT1. PG & New: 1 & R \\\\ \\hline\n\n"
       "NT2. PG & New: 1 & R \\\\ \\hline\n\n",
       "R & E1 - 1, E2 - 1 & E1 - 2, E2 - 1 & D12 - 1 \\\\ \\hline\n\n",
       "R & (E1,E2,D12,E1,E2,E1) \\\\ \\hline\n"},
      // Full names for the route and the node stations; station and e-bus types keep
      // their short names, the conventional vehicles take the full one.
      {"full names", 7, {2, 1},
       "Line & 180 & 417000 & 6600 \\\\ \\hline\n\nDeviation: ucc=42% uoc=66%\n",
       "Depot yard. Depot charger & Old: 1 & Line \\\\ \\hline\n\n"
       "Terminal one. Pantograph & New: 1 & Line \\\\ \\hline\n\n"
       "Terminal two. Pantograph & New: 1 & Line \\\\ \\hline\n\n",
       "Line & E1 - 1, E2 - 1 & E1 - 2, E2 - 1 & Diesel - 1 \\\\ \\hline\n\n",
       "Line & (E1,E2,D12,E1,E2,E1) \\\\ \\hline\n"},
      // Old and new stations of one type; a pair without e-buses is not listed, and the
      // terminals, where nothing stands, have no row.
      {"old and new stations", 3, {6, 1},
       "R & 200 & 401000 & 8010 \\\\ \\hline\n\nDeviation: ucc=40% uoc=80%\n",
       "ND. DC & Old: 1, New: 1 & R \\\\ \\hline\n\n",
       "R & E1 - 1, E2 - 1 & E1 - 4 & D12 - 1 \\\\ \\hline\n\n",
       "R & (E1,E1,E2,E1,D12,E1,E1) \\\\ \\hline\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir("paper_rows");
    EvaluatedPlan e(dir, Tables(), c.prnSol, c.numbers);
    ASSERT_TRUE(e.plan);
    TSolution& plan = *e.plan;
    EXPECT_EQ(Written([&](std::FILE* f) { plan.LatexCosts(f, ','); }), c.costs);
    EXPECT_EQ(Written([&](std::FILE* f) { plan.PrintLatex(f, ','); }),
              "\nSolution\n\n" + c.stations + "\n" + c.routes + "\n" + c.departures + "\n");
    std::string list = "older text";
    const int length = plan.LatexRouteList(list, ',');
    EXPECT_EQ(list, c.prnSol & 4 ? "Line" : "R");
    EXPECT_EQ(length, static_cast<int>(list.size()));
  }
}

// A zero bound in "probl.txt" shows a deviation of 0 rather than dividing by it.
TEST(PaperRows, DeviationFromAZeroBound) {
  testing_support::TempDir dir("paper_rows_zero");
  EvaluatedPlan e(dir, Tables(), 3, {2, 1});
  ASSERT_TRUE(e.plan);
  fleetplan::ProblemParams params = e.problem->Params();
  for (const auto& [ucc, uoc, line] : {std::tuple{0.0f, 10000.0f, "Deviation: ucc=0% uoc=66%\n"},
                                       std::tuple{1000000.0f, 0.0f, "Deviation: ucc=42% uoc=0%\n"},
                                       std::tuple{834000.0f, 13200.0f, "Deviation: ucc=50% uoc=50%\n"}}) {
    params.ucc = ucc;
    params.uoc = uoc;
    e.problem->SetParams(params);
    const std::string costs = Written([&](std::FILE* f) { e.plan->LatexCosts(f, ','); });
    EXPECT_EQ(costs.substr(costs.find("Deviation")), line);
  }
}

// Two routes: the list joins them by the separator, each row names its own route, and a
// node station lists every route that charges there.
TEST(PaperRows, TwoRoutes) {
  testing_support::TempDir dir("paper_rows_two");
  EvaluatedPlan e(dir, fleet_test::EvaluationTables(1000000, 10000, true), 3, {0, 3, 1});
  ASSERT_TRUE(e.plan);
  TSolution& plan = *e.plan;
  std::string list;
  plan.LatexRouteList(list, ';');
  EXPECT_EQ(list, "R;R2");
  std::string stations;
  plan.LatexStations(stations, ';');
  // E1 of R charges at the depot although R runs no new E1: every pair of a route counts.
  EXPECT_EQ(stations.substr(0, stations.find('\n')), "ND. DC & Old: 1 & R;R2 \\\\ \\hline");
}

// "(new)" and the new transformers of the report, and "T" of the JSON object, follow the
// objective: a transformer that already draws power stands, whatever its capital cost.
TEST(PaperRows, LoadedTransformerWithACapitalCostIsNotNew) {
  testing_support::TempDir dir("paper_rows_loaded");
  // TA, with a capital cost, already draws 300 kW.
  auto tables = Tables();
  tables["transf.txt"] =
      "// transformers\nLoaded,TA,1000,7000,300\nNT1,NT2\n1000,2000\nNew,TB,1000,50000,0\nNT1,NT2\n1500,2500\n";
  EvaluatedPlan e(dir, tables, 1, {2, 1});
  ASSERT_TRUE(e.plan);
  const std::string report = Written([&](std::FILE* f) { e.plan->PrintText(f, nullptr, {}); });
  // The capital cost does not hold TA's 7000.
  EXPECT_NE(report.find("Capital cost=417000"), std::string::npos) << report;
  EXPECT_NE(report.find("\nNew transfomers\n<TB> cost=50000       \n\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("<TA> cost="), std::string::npos) << report;
  const std::string json = Written([&](std::FILE* f) { e.plan->PrintJson(f); });
  EXPECT_NE(json.find("\"T\": [\n\"TB\"\n]"), std::string::npos) << json;

  EvaluatedPlan brief(dir, tables, 0, {2, 1});
  ASSERT_TRUE(brief.plan);
  const std::string text = Written([&](std::FILE* f) { brief.plan->PrintText(f, nullptr, {}); });
  EXPECT_NE(text.find("Connected to transformers <TA> <TB> (new)\n"), std::string::npos) << text;
}

}  // namespace
