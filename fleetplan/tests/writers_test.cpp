/*
 * Checks the fleet problem's table writers on the city fixture: tables imported and written twice
 * come out byte-identical, JSON twins converted back match the text writer, a conversion without
 * its JSON leaves the text table untouched, each writer's failure to create its file reaches the
 * caller with its own code, a special-type list written with another separator reads back, and all
 * tables go into one replaced file. Each test fills a TempDir with WriteCity and imports with
 * ImportOwnTables before any writer runs, because the writers write what the problem holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "fleetplan/problem/problem.h"

using fleet_test::CityTables;
using fleet_test::ImportOwnTables;
using fleet_test::WriteCity;
using testing_support::TempDir;

namespace {

// The twelve tables the city fixture holds and the writers write; the JSON test maps each name to
// its twin by swapping the "txt" ending, so a name added here needs a ".json" twin too.
const std::vector<std::string> kOwnTables = {
    "probl.txt",    "stations.txt",      "buses.txt",  "cbuses.txt",  "graph.txt",
    "nodes_st.txt", "nodes_ch_time.txt", "transf.txt", "tdepots.txt", "buses1.txt",
    "buses2.txt",   "nodes_nm.txt"};

// The city read from its tables and written back as text into `out`.
void ImportAndWrite(const std::string& from, const TempDir& out) {
  // The import reads from `from`; only after it is DataDir pointed at `out`, so the writers write
  // there. An ASSERT failure returns from this helper only, not from the calling test.
  fleetplan::TProblem p(from);
  ASSERT_EQ(ImportOwnTables(p), 0) << p.ErrorMessage();
  p.DataDir() = out.str();
  ASSERT_EQ(p.ToTextFiles(','), 0) << p.ErrorMessage();
}

TEST(FleetWriters, WrittenTablesReadBackByteIdentical) {
  TempDir city("fleet_rt_city"), first("fleet_rt_first"), second("fleet_rt_second");
  WriteCity(city);
  ImportAndWrite(city.str(), first);
  // The second pass imports the first pass's output, so equal bytes mean writing then reading
  // changes nothing more after one round.
  ImportAndWrite(first.str(), second);
  for (const std::string& name : kOwnTables) {
    ASSERT_TRUE(first.Exists(name)) << name;
    EXPECT_EQ(first.Read(name), second.Read(name)) << name;
  }
  // Graph order, shortest numbers, the unread third field of "nodes_st.txt" dropped.
  EXPECT_EQ(first.Read("graph.txt"),
            "// each row - stop\n//full name,short name,type=1,2,3\n"
            "//1 - depot,2 - terminal,3 - ordinary stop\n"
            "Central depot,D1,ND1,1\nNorth depot,D2,ND2,1\nStation square,T1,NT1,2\n"
            "Airport,T2,NT2,2\nMarket stop,S1,NS1,3\nMarket 2,S2,NS1,3\n");
  EXPECT_NE(first.Read("probl.txt").find("\n2,5e+06,1e+06,1,1\n"), std::string::npos);
  EXPECT_NE(first.Read("nodes_st.txt").find("\nCentral depot,ND1\nDC\n2\n4\n"), std::string::npos);
  EXPECT_NE(first.Read("nodes_ch_time.txt").find("\nND2\n200,210\n10,12.5\n"), std::string::npos);
  // Every node with a node station, depots first.
  EXPECT_NE(first.Read("tdepots.txt").find("\nD1,30\nD2,45.5\nT1,0\nT2,0\nS1,0\nS2,0\n"),
            std::string::npos);
}

TEST(FleetWriters, JsonTwinsConvertBackToTheSameTables) {
  TempDir city("fleet_json_city"), text("fleet_json_text"), json("fleet_json_files"),
      back("fleet_json_back");
  WriteCity(city);
  ImportAndWrite(city.str(), text);

  fleetplan::TProblem p(city.str());
  ASSERT_EQ(ImportOwnTables(p), 0);
  p.DataDir() = json.str();
  std::string message;
  // The argument of TableNames::Json is the form_ind, as with TableNames::Text; the twins go into
  // `json`, not the city directory.
  ASSERT_EQ(p.WriteData(fleetplan::TableNames::Json(1), "w", ',', fleetplan::kJsonForm, true,
                        &message),
            0)
      << message;
  for (const std::string& name : kOwnTables) {
    // For "buses.txt", substr drops "txt" to give "buses.", and "json" is appended: "buses.json".
    const std::string file = name.substr(0, name.size() - 3) + "json";
    ASSERT_TRUE(json.Exists(file)) << file;
    EXPECT_TRUE(nlohmann::json::accept(json.Read(file))) << file;
  }
  const auto graph = nlohmann::json::parse(json.Read("graph.json"));
  // Index 2 is the third node, the row "Station square,T1,NT1,2" of graph.txt.
  EXPECT_EQ(graph["NN"][2]["sn_j"], "T1");
  EXPECT_EQ(graph["NN"][2]["type_j"], 2);
  const auto times = nlohmann::json::parse(json.Read("nodes_ch_time.json"));
  EXPECT_EQ(times["CT_NP"][1]["ct_pb_2"][1], 12.5);
  EXPECT_EQ(nlohmann::json::parse(json.Read("buses2.json"))["B_2"][0]["sn_b"][0], "EML");
  EXPECT_EQ(nlohmann::json::parse(json.Read("probl.json"))["ucc"], 5000000);

  // JSON to text in place, then the text import.
  ASSERT_EQ(p.WriteData(fleetplan::TableNames::Text(1), "w", ',', fleetplan::kJsonToTextForm,
                        true, &message),
            0)
      << message;
  // The conversion above rewrote the text tables inside `json` from their twins, so this import
  // reads only converted tables; `back` must then equal the plain text written from the city.
  ImportAndWrite(json.str(), back);
  for (const std::string& name : kOwnTables) EXPECT_EQ(text.Read(name), back.Read(name)) << name;
}

TEST(FleetWriters, ConversionWithoutItsJsonLeavesTheTextTable) {
  TempDir dir("fleet_json_missing");
  WriteCity(dir);
  fleetplan::TProblem p(dir.str());
  std::string message;
  // No "buses.json" exists in the city directory, so the conversion fails with -1 before touching
  // "buses.txt", and no "buses.txt.new" stays behind.
  EXPECT_EQ(p.ExportBuses(',', "buses.txt", "w", fleetplan::kJsonToTextForm, true, &message), -1);
  EXPECT_EQ(message, "Cannot open file <" + dir.str() + "/buses.json>\n");
  EXPECT_EQ(dir.Read("buses.txt"), CityTables().at("buses.txt"));
  EXPECT_FALSE(dir.Exists("buses.txt.new"));

  // The graph object is empty, so the export's outcome rests on this JSON row without type_j; the
  // failure leaves graph.txt as the fixture wrote it.
  dir.Write("graph.json", "{ \"NN\": [{\"fn_j\": \"A\", \"sn_j\": \"A\"}]}");  // no type_j
  const fleetplan::TGraph empty;
  EXPECT_LT(empty.Export(dir.File("graph.txt"), "w", ',', fleetplan::kJsonToTextForm, true, &message), 0);
  EXPECT_EQ(dir.Read("graph.txt"), CityTables().at("graph.txt"));
}

TEST(FleetWriters, EveryWriterFailureReachesTheCaller) {
  TempDir city("fleet_write_fail");
  WriteCity(city);
  fleetplan::TProblem p(city.str());
  ASSERT_EQ(ImportOwnTables(p), 0);
  // A data directory under a path that does not exist makes every writer fail at creating its
  // file, whatever its mode ("a" for tdepots too).
  p.DataDir() = city.str() + "/no/such/dir";
  const std::string missing = p.DataDir() + "/";
  using Writer = std::function<int(std::string*)>;
  struct Case {
    const char* name;
    Writer write;
    int code;
  };
  const char sep = ',';
  // Each writer's own code: -101 for stations and depots, -102 for every bus table, -103
  // transformers, -106 node tables, -109 for the parameters and for the whole set. The graph's
  // Export takes a full path, not a name under DataDir.
  const std::vector<Case> cases = {
      {"probl", [&](std::string* m) { return p.ExportParam(sep, "probl.txt", "w", 0, true, m); }, -109},
      {"stations", [&](std::string* m) { return p.ExportStations(sep, "stations.txt", "w", 0, true, m); }, -101},
      {"buses", [&](std::string* m) { return p.ExportBuses(sep, "buses.txt", "w", 0, true, m); }, -102},
      {"cbuses", [&](std::string* m) { return p.ExportCBuses(sep, "cbuses.txt", "w", 1, true, m); }, -102},
      {"graph", [&](std::string* m) { return p.Graph()->Export(missing + "graph.txt", "w", sep, 0, true, m); }, -400},
      {"nodes_st", [&](std::string* m) { return p.ExportNodesStation(sep, "nodes_st.txt", "w", 0, true, m); }, -106},
      {"transf", [&](std::string* m) { return p.ExportTransformers(sep, "transf.txt", "w", 0, true, m); }, -103},
      {"nodes_ch_time", [&](std::string* m) { return p.ExportNodesStationTime(sep, "nodes_ch_time.txt", "w", 0, true, m); }, -106},
      {"nodes_nm", [&](std::string* m) { return p.ExportNodesOblige(sep, "nodes_nm.txt", "w", 0, true, m); }, -106},
      {"tdepots", [&](std::string* m) { return p.ExportDepots(sep, "tdepots.txt", "a", 0, true, m); }, -101},
      {"buses1", [&](std::string* m) { return p.ExportBusesType(1, sep, "buses1.txt", "w", 0, true, m); }, -102},
      {"buses2", [&](std::string* m) { return p.ExportBusesType(2, sep, "buses2.txt", "w", 1, true, m); }, -102},
      {"all", [&](std::string* m) { return p.WriteData(fleetplan::TableNames::Text(1), "w", sep, 0, true, m); }, -109},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(c.write(&message), c.code) << c.name;
    // rfind with position 0 tests only for a prefix, so the message must start with the failed
    // path under the missing directory.
    EXPECT_EQ(message.rfind("Cannot create file <" + missing, 0), 0u) << c.name << ": " << message;
  }
  EXPECT_EQ(p.ToTextFiles(sep), -109);
}

TEST(FleetWriters, SpecialListWithOtherSeparatorReadsBack) {
  TempDir dir("fleet_special_sep");
  auto tables = CityTables();
  tables["buses1.txt"] = "E18,EML,E12\n";
  WriteCity(dir, tables);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(ImportOwnTables(p), 0) << p.ErrorMessage();
  // The three short names read back as the list {1, 2, 0}; the same list after writing with ';'
  // and reading with ';' shows the separator is used both ways.
  EXPECT_EQ(p.Tables().SpecialBuses(1), (std::vector<int32_t>{1, 2, 0}));
  ASSERT_EQ(p.ExportBusesType(1, ';', "buses1.txt", "w", 0, true, nullptr), 0);
  EXPECT_EQ(dir.Read("buses1.txt"),
            "// Short name of 1 e-bus of special type 1,...,Short name of n e-bus of special type 1\n"
            "E18;EML;E12\n");
  ASSERT_EQ(p.ImportBusesType(1, ';', &p.ErrorMessage()), 0);
  EXPECT_EQ(p.Tables().SpecialBuses(1), (std::vector<int32_t>{1, 2, 0}));
  // An empty list writes no file at all.
  dir.Write("buses2.txt", "// special type 2\n");
  // A file holding only a comment row imports as an empty list, and exporting an empty list
  // returns 0 yet creates no file.
  ASSERT_EQ(p.ImportBusesType(2, ',', nullptr), 0);
  ASSERT_TRUE(p.Tables().SpecialBuses(2).empty());
  ASSERT_EQ(p.ExportBusesType(2, ',', "other2.txt", "w", 0, true, nullptr), 0);
  EXPECT_FALSE(dir.Exists("other2.txt"));
}

TEST(FleetWriters, AllTablesInOneFile) {
  TempDir dir("fleet_all_tables");
  WriteCity(dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(ImportOwnTables(p), 0);
  dir.Write("all.txt", "old content\n");
  ASSERT_EQ(p.WriteAllTables("all.txt"), 0);
  const std::string all = dir.Read("all.txt");
  ASSERT_EQ(p.WriteAllTables("all.txt"), 0);
  // A second write of the same content giving the same bytes shows the file is truncated, not
  // appended to.
  EXPECT_EQ(dir.Read("all.txt"), all);  // replaced, not appended to
  EXPECT_EQ(all.find("//"), std::string::npos);
  EXPECT_EQ(all.find("old content"), std::string::npos);
  // The single file has no comment rows and separates fields by spaces; it opens with the
  // parameters row and then the first station.
  EXPECT_EQ(all.rfind("2 5e+06 1e+06 1 1\nDepot charger DC 150 40000 2000\n", 0), 0u);
  // In the order of the table set: ..., graph, node stations, transformers, ...
  const size_t graph = all.find("Central depot D1 ND1 1\n");
  const size_t nodes = all.find("Central depot ND1\n");
  const size_t transf = all.find("TP Central TR1 1000 0 400\n");
  const size_t depots = all.find("D1 30\n");
  // With npos the largest size_t, this chain fails if graph, nodes or transf is missing; only a
  // missing depots row could pass it, which the last check closes.
  EXPECT_LT(graph, nodes);
  EXPECT_LT(nodes, transf);
  EXPECT_LT(transf, depots);
  EXPECT_NE(depots, std::string::npos);
}

}  // namespace
