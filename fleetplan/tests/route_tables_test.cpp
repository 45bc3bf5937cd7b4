#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/text/file_names.h"
#include "route_fixture.h"

using fleet_test::IndicatorCityTables;
using fleet_test::Matrix;
using fleet_test::ReadAllFiles;
using fleet_test::RouteCityTables;
using fleet_test::RouteNamed;
using fleet_test::WriteTables;
using testing_support::TempDir;

namespace {

std::vector<std::string> StopNames(const fleetplan::TRoute& route) {
  std::vector<std::string> names;
  for (const auto* stop : route.GetStops()) names.push_back(stop->GetShortName());
  return names;
}

// Import, write the table set back over the input, import again and write again: the
// second writing must give the same bytes as the first.
void ExpectStableRoundTrip(const TempDir& dir, fleetplan::TProblem& p) {
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  ASSERT_EQ(p.ToTextFiles(','), 0) << p.ErrorMessage();
  const auto first = ReadAllFiles(dir);
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  ASSERT_EQ(p.ToTextFiles(','), 0) << p.ErrorMessage();
  EXPECT_EQ(ReadAllFiles(dir), first);
}

TEST(RouteTables, WrittenTablesReadBackTheSame) {
  for (const auto& tables : {RouteCityTables(), IndicatorCityTables()}) {
    TempDir dir("route_round_trip");
    WriteTables(dir, tables);
    fleetplan::TProblem p(dir.str());
    ExpectStableRoundTrip(dir, p);
    const std::string routes = p.Params().form_ind == 1 ? "routes.txt" : "routesi.txt";
    const std::string written = dir.Read(routes);
    // The cycle is closed by terminal 1 again; the headers are the table's own.
    EXPECT_NE(written.find("\nLine 2,R2,0.8,10\nD2,T2,S1,T1,T2\n"), std::string::npos) << written;
    EXPECT_EQ(written.rfind(p.Params().form_ind == 1 ? "//each route - 12 rows\n"
                                                     : "//each route - 10 rows\n",
                            0),
              0u);
    EXPECT_EQ(dir.Read("croutes.txt"),
              "//each record - 2 rows\n//1 row -\n//short name of route\n//2 row -\n"
              "//short name of charging station 1,...short name of charging station n\n"
              "R2\nDC,PG,-1,-1\n");
  }
}

TEST(RouteTables, RepeatedRouteIsWrittenAsRead) {
  TempDir dir("route_repeated");
  auto tables = RouteCityTables();
  tables["kroutes.txt"] = "//each record - 1 row\nR1,3\n";
  WriteTables(dir, tables);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();

  // Two more cycles of the 4 stops after the depot: 8 new graph nodes after the 6 read.
  const auto& r1 = RouteNamed(p, "R1");
  EXPECT_TRUE(r1.IsRepeated());
  EXPECT_EQ(StopNames(r1),
            (std::vector<std::string>{"D1", "T1", "S1", "T2", "S2", "T1-1", "S1-1", "T2-1",
                                      "S2-1", "T1-2", "S1-2", "T2-2", "S2-2"}));
  EXPECT_EQ(p.Graph()->Count(), 14);
  EXPECT_EQ(p.Graph()->ReadCount(), 6);
  const fleetplan::TNode* copy = p.Graph()->Node(6);
  EXPECT_EQ(copy->GetName(), "Station square-1");
  EXPECT_EQ(copy->GetType(), fleetplan::kTerminalNode);
  EXPECT_EQ(copy->GetNodeStation()->GetShortName(), "NT1");
  EXPECT_EQ(p.Tables().nodePositions.size(), 14u);
  EXPECT_EQ(p.NodeOrder().size(), 14u);
  EXPECT_EQ(p.Tables().largestStopCount, 5);
  EXPECT_GE(p.Tables().routeWork.size(), 2u * 13u);  // sized after the repetition
  EXPECT_EQ(r1.l_r().size(), 13u);
  EXPECT_FLOAT_EQ(r1.l_r()[5], 2);  // T1-1 copies T1's distance
  // The incidence covers the new nodes: R1 passes all of them, the others none.
  const std::string incidence(p.Incidence().begin(), p.Incidence().end());
  EXPECT_EQ(incidence.substr(0, 14), "10111111111111");
  EXPECT_EQ(incidence.substr(14, 14), "01111000000000");
  // E18 (special type 1, reach 1) keeps its all-'1' indicators over the longer route.
  EXPECT_EQ(Matrix(r1, 1), std::string(13 * 13, '1'));
  EXPECT_EQ(r1.feas_rb(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(p.Tables().repeatedRoutes, (std::vector<int32_t>{0}));
  EXPECT_EQ(p.Tables().repeatedCycles, (std::vector<int32_t>{2}));

  // The tables are written as read: re-reading repeats once, not twice.
  ASSERT_EQ(p.ToTextFiles(','), 0) << p.ErrorMessage();
  const std::string routes = dir.Read("routes.txt");
  EXPECT_NE(routes.find("\nD1,T1,S1,T2,S2,T1\n5,2,3,4,3\n"), std::string::npos) << routes;
  EXPECT_EQ(routes.find("T1-1"), std::string::npos);
  EXPECT_EQ(dir.Read("graph.txt").find("T1-1"), std::string::npos);
  EXPECT_EQ(dir.Read("tdepots.txt").find("T1-1"), std::string::npos);
  EXPECT_EQ(dir.Read("kroutes.txt"),
            "//each record - 1 row\n//1 row -\n//short name of route, number of cycles\nR1,3\n");
  fleetplan::TProblem again(dir.str());
  ExpectStableRoundTrip(dir, again);
  EXPECT_EQ(RouteNamed(again, "R1").GetStopCount(), 13);
  EXPECT_EQ(again.Graph()->Count(), 14);
}

TEST(RouteTables, RepeatedRouteTilesReadIndicators) {
  TempDir dir("route_repeated_read");
  auto tables = IndicatorCityTables();
  tables["kroutes.txt"] = "R3,3\n";
  WriteTables(dir, tables);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  const auto& r3 = RouteNamed(p, "R3");
  ASSERT_EQ(r3.GetStopCount(), 7);  // D1 T1 T2 T1-1 T2-1 T1-2 T2-2
  // Read E12 matrix 010/101/110 laid out over three cycles: forward within a cycle, back to
  // an earlier stop into the next cycle (the last into the first), the depot from the first
  // cycle and back from the first and the last.
  EXPECT_EQ(Matrix(r3, 0),
            "0100000"
            "1010000"
            "1001000"
            "0000100"
            "0000010"
            "1000001"
            "1100000");
  EXPECT_EQ(r3.feas_rb(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(Matrix(r3, 1), std::string(49, '1'));  // EML is special
  EXPECT_TRUE(r3.l_r().empty());

  // Written as read: the 3 x 3 matrices, and the route stops as in the file.
  ASSERT_EQ(p.ToTextFiles(','), 0) << p.ErrorMessage();
  const std::string eroutes = dir.Read("eroutes.txt");
  EXPECT_NE(eroutes.find("\nR3\n0,1,0,1,0,1,1,1,0\n1,1,1,1,1,1,1,1,1\n"), std::string::npos)
      << eroutes;
  fleetplan::TProblem again(dir.str());
  ExpectStableRoundTrip(dir, again);
  EXPECT_EQ(Matrix(RouteNamed(again, "R3"), 0), Matrix(r3, 0));
}

// The JSON form of each route table converts back into the same text rows.
TEST(RouteTables, JsonTwinsConvertBackToTheText) {
  for (const auto& base : {RouteCityTables(), IndicatorCityTables()}) {
    TempDir dir("route_json_twins");
    auto tables = base;
    tables["kroutes.txt"] = "R1,2\n";
    WriteTables(dir, tables);
    fleetplan::TProblem p(dir.str());
    ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
    const bool read = p.Params().form_ind == 0;
    using Writer = int (fleetplan::TProblem::*)(char, const std::string&, const char*, int, bool,
                                                std::string*);
    struct Table {
      std::string name;
      Writer write;
      std::string key;
    };
    std::vector<Table> writers = {
        {read ? "routesi" : "routes", &fleetplan::TProblem::ExportRoutes, "R"},
        {"croutes", &fleetplan::TProblem::ExportRoutesStations, "CO"},
        {"kroutes", &fleetplan::TProblem::ExportRoutesCycles, "CR"},
    };
    if (read) writers.push_back({"eroutes", &fleetplan::TProblem::ExportERoutes, "ER"});
    for (const Table& t : writers) {
      SCOPED_TRACE(t.name);
      std::string message;
      ASSERT_EQ((p.*t.write)(';', t.name + ".txt", "w", 0, true, &message), 0) << message;
      ASSERT_EQ((p.*t.write)(';', t.name + ".json", "w", 1, true, &message), 0) << message;
      const auto json = nlohmann::json::parse(dir.Read(t.name + ".json"));
      ASSERT_TRUE(json.contains(t.key));
      const std::string text = dir.Read(t.name + ".txt");
      ASSERT_EQ(platform::RemoveFile(dir.File(t.name + ".txt")), true);
      ASSERT_EQ((p.*t.write)(';', t.name + ".txt", "w", 2, true, &message), 0) << message;
      EXPECT_EQ(dir.Read(t.name + ".txt"), text);
    }
    const auto routes = nlohmann::json::parse(dir.Read(read ? "routesi.json" : "routes.json"));
    const auto& r2 = routes["R"][1];
    EXPECT_EQ(r2["sn_r"], "R2");
    EXPECT_EQ(r2["s_r"], nlohmann::json({"D2", "T2", "S1", "T1", "T2"}));
    EXPECT_EQ(r2["nbo_rb"], nlohmann::json({2, 0}));
    EXPECT_EQ(r2.contains("l_r"), !read);
    const auto croutes = nlohmann::json::parse(dir.Read("croutes.json"));
    EXPECT_EQ(croutes["CO"][0]["c_r"], nlohmann::json({"DC", "PG", "-1", "-1"}));
  }
}

TEST(RouteTables, WriterFailuresReachTheCaller) {
  TempDir dir("route_writer_failures");
  auto tables = RouteCityTables();
  tables["kroutes.txt"] = "R1,2\n";
  WriteTables(dir, tables);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  using Writer = int (fleetplan::TProblem::*)(char, const std::string&, const char*, int, bool,
                                              std::string*);
  const std::vector<std::pair<Writer, int>> writers = {
      {&fleetplan::TProblem::ExportRoutes, -104},
      {&fleetplan::TProblem::ExportERoutes, -107},
      {&fleetplan::TProblem::ExportRoutesStations, -108},
      {&fleetplan::TProblem::ExportRoutesCycles, -105},
  };
  for (const auto& [write, code] : writers) {
    std::string message;
    EXPECT_EQ((p.*write)(',', "no_such_dir/table.txt", "w", 0, true, &message), code);
    EXPECT_EQ(message, "Cannot create file <" + dir.str() + "/no_such_dir/table.txt>");
  }
  // A JSON-to-text conversion without the routes' twin fails and names it.
  std::string message;
  EXPECT_LT(p.ExportRoutes(',', "routes.txt", "w", 2, true, &message), 0);
  EXPECT_NE(message.find("routes.json"), std::string::npos) << message;
  // The optional tables without a twin are left alone.
  EXPECT_EQ(p.ExportRoutesCycles(',', "kroutes.txt", "w", 2, true, &message), 0);
  EXPECT_EQ(dir.Read("kroutes.txt"), "R1,2\n");
}

}  // namespace
