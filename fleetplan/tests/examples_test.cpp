// The example data directories import cleanly, and the import computes what the tables
// define; the tables of the special methods and the route selections on the example city.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/table/station.h"
#include "example_dirs.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"
#include "platform/random.h"

using fleet_test::CopyExample;
using fleet_test::FilesOf;
using fleet_test::WrittenTables;
using testing_support::TempDir;

namespace {

using Ints = std::vector<int32_t>;

std::vector<std::string> NodeNames(const fleetplan::TProblem& p) {
  std::vector<std::string> names;
  for (const auto& node : p.Graph()->Nodes()) names.push_back(node->GetShortName());
  return names;
}

TEST(FleetExamples, CityImportsWithWhatItsTablesDefine) {
  TempDir dir("fleet_example_city");
  CopyExample("city", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_FALSE(dir.Exists("errors.out"));

  EXPECT_EQ(p.Params().m, 2);
  EXPECT_FLOAT_EQ(p.Params().ucc, 15000000);
  EXPECT_FLOAT_EQ(p.Params().uoc, 2000000);
  EXPECT_EQ(p.Params().form_ind, 1);
  // Depots, terminals, ordinary stops, each in file order; numbers are positions.
  EXPECT_EQ(NodeNames(p), (std::vector<std::string>{"DN", "DS", "T1", "T2", "T3", "T4", "S1", "S2",
                                                    "S3", "S4", "S5", "S6"}));
  EXPECT_EQ(p.Graph()->Depots(), 2);
  EXPECT_EQ(p.Graph()->Terminals(), 4);
  EXPECT_EQ(p.Graph()->Stops(), 6);
  for (int i = 0; i < p.Graph()->Count(); ++i) EXPECT_EQ(p.Graph()->Node(i)->GetNum(), i);

  // Each station type's e-bus list: DC serves E12, E18, E9; PG serves E12, E18.
  EXPECT_EQ(p.Stations()[0]->GetBuses(), (Ints{0, 1, 2}));
  EXPECT_EQ(p.Stations()[1]->GetBuses(), (Ints{0, 1}));

  // Transformer links: every node station is linked to m = 2 transformers; the north depot
  // is connected to both already (cost 0), beside its four old chargers.
  const std::vector<Ints> links = {{0, 1}, {1, 2}, {0, 1}, {1, 2}, {1, 2}, {0, 2},
                                   {0, 2}, {0, 1}, {1, 2}, {1, 2}, {1, 2}, {0, 2}};
  ASSERT_EQ(p.NodeStations().size(), links.size());
  for (size_t j = 0; j < links.size(); ++j) {
    EXPECT_EQ(p.NodeStations()[j]->GetLinks(), links[j]) << j;
    EXPECT_EQ(p.NodeStations()[j]->GetExistingLinks(), j == 0 ? 2 : 0) << j;
  }
  EXPECT_FLOAT_EQ(p.Transformers()[0]->GetUsedPower(), 1200);

  // Routes: capacity to replace, bounds on the e-buses of each eligible type, valid types.
  struct RouteCase {
    std::string name;
    int32_t pas;
    Ints min, max, valid, feasible;
  };
  const std::vector<RouteCase> routes = {
      {"R1", 855, {7, 7}, {11, 7}, {0, 1}, {1, 1}},
      {"R2", 870, {4, 7}, {11, 16}, {0, 1}, {1, 1}},
      // E9 charges only at the depot and the hospital: no chain of charging stops.
      {"R3", 750, {6, 5, 8}, {6, 9, 14}, {0, 1, 2}, {1, 1, 0}},
  };
  ASSERT_EQ(p.Routes().size(), routes.size());
  for (size_t r = 0; r < routes.size(); ++r) {
    fleetplan::TRoute& route = *p.Routes()[r];
    SCOPED_TRACE(route.GetShortName());
    EXPECT_EQ(route.GetShortName(), routes[r].name);
    int status = 0;
    EXPECT_TRUE(route.IsValidData(p.Tables(), status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(route.pas_r(), routes[r].pas);
    EXPECT_EQ(route.min_nv_rb(), routes[r].min);
    EXPECT_EQ(route.max_nv_rb(), routes[r].max);
    EXPECT_EQ(route.GetValidList(), routes[r].valid);
    EXPECT_EQ(route.feas_rb(), routes[r].feasible);
  }
  // Line 2 has two old E12 that charge at the north depot's DC chargers.
  EXPECT_EQ(p.Routes()[1]->GetOldStations(), (Ints{0, -1, -1, -1, -1, -1}));
  EXPECT_EQ(p.RoutesWithOld(), 1);
  EXPECT_EQ(p.NodeOrderFirst(), 1);
  EXPECT_EQ(p.NodeOrder().front(), 0);
}

TEST(FleetExamples, OptionsCityReadsItsOptionalTables) {
  TempDir dir("fleet_example_options");
  CopyExample("city-options", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_EQ(p.Params().form_ind, 0);
  EXPECT_EQ(p.Params().m, 1);
  // "kroutes.txt" runs line 12 twice: its three stops after the depot are copied.
  EXPECT_EQ(NodeNames(p),
            (std::vector<std::string>{"D1", "T1", "T2", "S1", "S2", "T2-1", "S2-1", "T1-1"}));
  EXPECT_EQ(p.Tables().repeatedRoutes, (Ints{1}));
  EXPECT_EQ(p.Tables().repeatedCycles, (Ints{1}));
  EXPECT_EQ(p.Routes()[1]->GetStopCount(), 7);
  EXPECT_EQ(p.Routes()[1]->GetReadStopCount(), 4);
  // Special e-buses: E18 (type 1) and E9 (type 2) drive everywhere they are eligible.
  EXPECT_EQ(p.Tables().SpecialBuses(1), (Ints{1}));
  EXPECT_EQ(p.Tables().SpecialBuses(2), (Ints{2}));
  EXPECT_EQ(p.Buses()[2]->GetSpecialMark(), 2);
  for (char c : p.Routes()[1]->e_rb(0)) ASSERT_EQ(c, '1');  // E18 on the repeated line 12
  EXPECT_EQ(p.Routes()[1]->feas_rb(), (Ints{1, 1}));
  // E9's read indicators on line 11 have gaps; its special marking makes them all '1'.
  for (char c : p.Routes()[0]->e_rb(1)) ASSERT_EQ(c, '1');
  // E12's on the repeated line are the file's, laid out for the added cycle: its gap from
  // T2 to T1 stays (no distances to compute them from).
  const auto e12 = p.Routes()[1]->e_rb(1);
  ASSERT_EQ(e12.size(), 49u);
  EXPECT_EQ(e12[1 * 7 + 3], '0');
  EXPECT_EQ(e12[1 * 7 + 2], '1');
  // E12 must charge at both terminals ("nodes_nm.txt").
  ASSERT_EQ(p.Buses()[0]->GetStopCount(), 2);
  EXPECT_EQ(p.Buses()[0]->GetStops()[1]->GetShortName(), "T2");
  int status = 0;
  EXPECT_TRUE(p.Routes()[0]->IsValidData(p.Tables(), status));
  EXPECT_TRUE(p.Routes()[1]->IsValidData(p.Tables(), status));
  EXPECT_EQ(p.Routes()[1]->GetValidList(), (Ints{1}));
}

// Route and e-bus selections (meth 24 to 26) and their printers.
TEST(FleetExamples, SelectionsOfTheCity) {
  TempDir dir("fleet_example_select");
  CopyExample("city", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  struct Case {
    std::string list;
    int rc;
    Ints selected;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"R3,R1", 0, {2, 0}, ""},
      {"R1,R9", ~1, {}, "Not found <R9> in set of routes"},
      {"R1,-1", ~1, {}, "Not found <-1> in set of routes"},
      {"", -2, {}, "Empty list of names in set of routes"},
      // A route named twice would count twice in value, budgets and station loads.
      {"R1,R3,R1", ~2, {}, "Duplicate name <R1> in set of routes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::string message;
    EXPECT_EQ(p.SelectRoutes(c.list, ',', &message), c.rc);
    EXPECT_EQ(p.State().selectedRoutes, c.selected);
    EXPECT_EQ(message, c.message);
  }
  ASSERT_EQ(p.SelectRoutes("R1,R3", ',', nullptr), 0);
  ASSERT_EQ(p.SelectBuses("E12,E9", ',', nullptr), 0);
  std::FILE* out = std::tmpfile();
  p.PrintRoutes(out);
  p.PrintBuses(out);
  std::rewind(out);
  char text[64] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(text, got), "Routes=R1,R3\nBuses=E12,E9\n");
  // A type named twice is offered once either way: no refusal.
  EXPECT_EQ(p.SelectBuses("E12,E9,E12", ',', nullptr), 0);
}

// meth 21 to 23: every route draws a new set of eligible types with the distances and costs
// of "dm_dop.txt", one value per e-bus type.
TEST(FleetExamples, DmDopGivesNewBusSets) {
  TempDir dir("fleet_example_dm_dop");
  CopyExample("city", dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();

  struct Case {
    const char* content;  // nullptr: no file
    int rc;
    std::string errors;  // "%s": the path of "dm_dop.txt"
  };
  const std::vector<Case> faults = {
      {nullptr, -1, "Cannot open file <%s>\n"},
      {"200,210,150\n", -2, "There is no line 2 \nin file <%s>\n"},
      {"200,210,150\n40000,-1,30000\n", -15,
       "Value <-1> is less than <0>\n in <40000,-1,30000> line 2 of file\nin file <%s>\n"},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    platform::RemoveFile(dir.File("dm_dop.txt"));
    if (c.content) dir.Write("dm_dop.txt", c.content);
    EXPECT_EQ(p.ImportDmDop(), c.rc);
    std::string errors = c.errors;
    errors.replace(errors.find("%s"), 2, dir.File("dm_dop.txt"));
    EXPECT_EQ(dir.Read("errors.out"), errors);
    EXPECT_EQ(p.Routes()[0]->B_r(), (Ints{0, 1}));  // unchanged
  }

  dir.Write("dm_dop.txt", "200,210,150\n40000,52000,30000\n");
  platform::Srand(7);
  ASSERT_EQ(p.ImportDmDop(), 0) << p.ErrorMessage();
  EXPECT_FALSE(dir.Exists("errors.out"));
  const float distances[] = {200, 210, 150}, costs[] = {40000, 52000, 30000};
  for (const auto& route : p.Routes()) {
    SCOPED_TRACE(route->GetShortName());
    for (size_t i = 0; i < route->B_r().size(); ++i) {
      const int32_t bus = route->B_r()[i];
      ASSERT_GE(bus, 0);
      EXPECT_FLOAT_EQ(route->dm_rb()[i], distances[bus]);
      EXPECT_FLOAT_EQ(route->ce_rb()[i], costs[bus]);
      EXPECT_EQ(route->nbo_rb()[i], 0);
    }
  }
}

}  // namespace
