/*
 * Checks that importing the city data set reports each kind of bad input with the expected return
 * code and the exact text of "errors.out". Each mutation edits or removes one text table of the
 * fixture, writes the city to a fresh temporary directory over a stale "errors.out", imports with
 * ',' and compares both results. The other tests check that a failing transformer check is traced
 * to the debug log, that a valid import deletes the stale error file and can be run again, and
 * that four optional tables may be left out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "common/report/debug_log.h"
#include "fleetplan/problem/problem.h"

using fleet_test::CityTables;
using fleet_test::WriteCity;
using testing_support::TempDir;

namespace {

// Only the first occurrence of from is replaced. If from is absent, ASSERT_NE fails the running
// test with the missing text and returns from Replace alone, so the table stays unedited and the
// caller goes on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t p = text.find(from);
  ASSERT_NE(p, std::string::npos) << from;
  text.replace(p, from.size(), to);
}

// One single-file mutation case; the case name labels its temporary directory and every failure
// message.
struct Mutation {
  std::string name;
  std::string file;
  std::function<void(std::string&)> change;  // null: the file is removed
  // The return code expected from Import; two cases write it as ~1, which is -2.
  int code;
  std::string message;  // "errors.out" without its final newline; <dir> is the data directory
};

// A missing required table gives a different code depending on the file: -702 for buses.txt and
// -1000 for tdepots.txt.
TEST(FleetImport, SingleFileMutationsGiveCodeAndMessage) {
  const std::vector<Mutation> cases = {
      {"bad_param_row", "probl.txt", [](std::string& t) { Replace(t, "2,5000000", "2,5e6x,abc"); },
       -3, "Invalid data for 3 item in <2,5e6x,abc,1000000,1> line 2 of file\nin file <<dir>probl.txt>"},
      {"odd_bus_rows", "buses.txt", [](std::string& t) { Replace(t, "MAN Lion,EML,85,600000\n", ""); },
       -702, "Number of rows=5 is not a multiple of 2 in file <<dir>buses.txt>"},
      {"missing_buses_table", "buses.txt", nullptr, -702, "Cannot open file <<dir>buses.txt>"},
      {"negative_conventional_capacity", "cbuses.txt",
       [](std::string& t) { Replace(t, "D12,85", "D12,-85"); }, -15,
       "Value <-85> is not greater than <0>\n in <Diesel 12m,D12,-85> line 2 of file\n"
       "in file <<dir>cbuses.txt>"},
      {"duplicate_node_name", "graph.txt", [](std::string& t) { Replace(t, "Market 2,S2", "Market 2,S1"); },
       -12, "Duplicate name <S1> in set of graph nodes\nin file <<dir>graph.txt>"},
      {"unknown_C_b", "buses.txt", [](std::string& t) { Replace(t, "DC,PG", "DC,XX"); }, ~1,
       "Not found <XX> in set of charging stations in <DC,XX> line 3 of file\n"
       "in file <<dir>buses.txt>"},
      {"empty_entry_C_p", "nodes_st.txt", [](std::string& t) { Replace(t, "Airport,NT2\nPG", "Airport,NT2\n-1"); },
       -6,
       "Empty entry <-1> at position 1 in set of charging stations in <-1> line 15 of file\n"
       "in file <<dir>nodes_st.txt>"},
      {"old_count_above_20", "nodes_st.txt", [](std::string& t) { Replace(t, "DC\n2\n4\n", "DC\n21\n21\n"); },
       -16, "Value <21> is greater than <20>\n in <21> line 4 of file\nin file <<dir>nodes_st.txt>"},
      {"duplicate_time_record", "nodes_ch_time.txt",
       [](std::string& t) { Replace(t, "NT2\n11,14", "NT1\n11,14"); }, -708,
       "Duplicate data for node station <NT1> in <NT1> line 9 of file\nin file <<dir>nodes_ch_time.txt>"},
      {"unknown_time_record", "nodes_ch_time.txt",
       [](std::string& t) { Replace(t, "NT2\n11,14", "NX\n11,14"); }, -706,
       "Not found <NX> in set of stops for charging stations in <NX> line 9 of file\n"
       "in file <<dir>nodes_ch_time.txt>"},
      {"negative_time", "nodes_ch_time.txt", [](std::string& t) { Replace(t, "11,14", "11,-14"); },
       -15, "Value <-14> is less than <0>\n in <11,-14> line 10 of file\nin file <<dir>nodes_ch_time.txt>"},
      {"wrong_node_type", "graph.txt", [](std::string& t) { Replace(t, "S2,NS1,3", "S2,NS1,4"); },
       -100, "Type 4 of node <S2> is not 1, 2 or 3 in <Market 2,S2,NS1,4> line 7 of file\n"
             "in file <<dir>graph.txt>"},
      {"graph_without_stops", "graph.txt",
       [](std::string& t) { t = "Central depot,D1,ND1,1\nNorth depot,D2,ND2,1\n"; }, -501,
       "There is no terminal or ordinary stop in the graph\nin file <<dir>graph.txt>"},
      {"graph_without_depot", "graph.txt",
       [](std::string& t) { t = "Airport,T2,NT2,2\n"; }, -501,
       "There is no depot in the graph\nin file <<dir>graph.txt>"},
      {"unknown_node_station", "graph.txt", [](std::string& t) { Replace(t, "S1,NS1", "S1,NX"); }, -3,
       "Not found <NX> in set of nodes for charging stations in <Market stop,S1,NX,3> line 2 of file\n"
       "in file <<dir>graph.txt>"},
      {"existing_links_not_m", "transf.txt", [](std::string& t) { Replace(t, "0,800,2500", "100,800,2500"); },
       -209, "Node station <ND1> has 1 existing links to transformers, m=2\nin file <<dir>transf.txt>"},
      {"existing_links_without_old", "nodes_st.txt", [](std::string& t) { Replace(t, "DC\n2\n4\n", "DC\n0\n4\n"); },
       -210,
       "Node station <ND1> has existing links to transformers but no old charging stations\n"
       "in file <<dir>transf.txt>"},
      {"empty_entry_transformer", "transf.txt", [](std::string& t) { Replace(t, "ND1,ND2,NT1", "ND1,-1,NT1"); },
       -6,
       "Empty entry <-1> at position 2 in set of stops for charging stations in <ND1,-1,NT1> line 3 of file\n"
       "in file <<dir>transf.txt>"},
      {"oblige_unknown_bus", "nodes_nm.txt", [](std::string& t) { Replace(t, "E12", "E99"); }, -605,
       "Not found <E99> in set of buses in <E99> line 2 of file\nin file <<dir>nodes_nm.txt>"},
      {"oblige_duplicate_bus", "nodes_nm.txt", [](std::string& t) { t += "E12\nT1\n"; }, -606,
       "Duplicate data for e-bus <E12> in <E12> line 4 of file\nin file <<dir>nodes_nm.txt>"},
      {"oblige_empty_stop", "nodes_nm.txt", [](std::string& t) { Replace(t, "T1,T2", "T1,-1"); }, -6,
       "Empty entry <-1> at position 2 in set of stops in <T1,-1> line 3 of file\nin file <<dir>nodes_nm.txt>"},
      {"depot_row_unknown", "tdepots.txt", [](std::string& t) { Replace(t, "D2,45.5", "DX,45.5"); },
       -309, "Not found <DX> in set of stops for charging stations in <DX,45.5> line 3 of file\n"
             "in file <<dir>tdepots.txt>"},
      {"depot_row_missing", "tdepots.txt", [](std::string& t) { Replace(t, "D2,45.5\n", ""); }, -305,
       "No time in depot for depot <D2>\nin file <<dir>tdepots.txt>"},
      {"depot_row_twice", "tdepots.txt", [](std::string& t) { Replace(t, "D2,45.5", "D1,45.5"); }, -306,
       "Duplicate data for depot <D1> in <D1,45.5> line 3 of file\nin file <<dir>tdepots.txt>"},
      {"depot_time_zero", "tdepots.txt", [](std::string& t) { Replace(t, "D2,45.5", "D2,0"); }, -15,
       "Value <0> is not greater than <0>\n in <D2,0> line 3 of file\nin file <<dir>tdepots.txt>"},
      {"missing_depots_table", "tdepots.txt", nullptr, -1000, "Cannot open file <<dir>tdepots.txt>"},
      {"empty_entry_special_list", "buses2.txt", [](std::string& t) { Replace(t, "EML", "EML,-1"); }, -6,
       "Empty entry <-1> at position 2 in set of e-buses in <EML,-1> line 2 of file\n"
       "in file <<dir>buses2.txt>"},
      {"unknown_special_bus", "buses1.txt", [](std::string& t) { Replace(t, "E18", "E18,E99"); }, ~1,
       "Not found <E99> in set of e-buses in <E18,E99> line 2 of file\nin file <<dir>buses1.txt>"},
  };
  // Each case gets its own directory and a fresh copy of the tables, so no edit from one case
  // reaches the next.
  for (const Mutation& c : cases) {
    TempDir dir("fleet_mutation_" + c.name);
    auto tables = CityTables();
    if (c.change) {
      // at() throws std::out_of_range when the file name is not a key of the fixture, so every
      // case must name a table that CityTables holds.
      c.change(tables.at(c.file));
    } else {
      tables.erase(c.file);
    }
    WriteCity(dir, tables);
    // A stale message that no case expects, so a passing comparison shows that the import rewrote
    // "errors.out".
    dir.Write("errors.out", "stale message\n");
    fleetplan::TProblem p(dir.str());
    EXPECT_EQ(p.Import(','), c.code) << c.name;
    // The case messages leave out the final newline, so one is added before comparing.
    std::string expected = c.message + "\n";
    const std::string marker = "<dir>";
    // Every marker is expanded, searching from the start each time. For example, with the
    // directory "/t/a", "in file <<dir>probl.txt>" becomes "in file </t/a/probl.txt>".
    for (size_t at; (at = expected.find(marker)) != std::string::npos;) {
      expected.replace(at, marker.size(), dir.str() + "/");
    }
    EXPECT_EQ(dir.Read("errors.out"), expected) << c.name;
  }
}

TEST(FleetImport, FailingStepsTraceToTheDebugLog) {
  TempDir dir("fleet_debug_trace");
  auto tables = CityTables();
  // Dropping the NS1 column and its capacity leaves NS1 linked to a single transformer while m=2,
  // so the transformer check fails.
  Replace(tables["transf.txt"], "NT1,NT2,NS1\n1200,1000,700", "NT1,NT2\n1200,1000");
  WriteCity(dir, tables);
  const std::string log = dir.File("debug.out");
  {
    // Debug logging is on and goes to debug.out only while this scope lives. The log is read after
    // the block closes, once the scope and the problem are both destroyed.
    common::DebugLogScope scope(true, log);
    fleetplan::TProblem p(dir.str());
    EXPECT_EQ(p.Import(','), fleetplan::kTooFewLinks);
  }
  const std::string text = dir.Read("debug.out");
  // Three things must reach the log: the error code of the failing step, the trace of Import after
  // CheckTransformers, and the message that names the station.
  EXPECT_NE(text.find("Error=-208 for <Market>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TProblem::Import after CheckTransformers ret=-208\n"), std::string::npos);
  EXPECT_NE(text.find("TProblem::Import Node station <NS1> is linked to 1 transformers, m=2\nin file <"),
            std::string::npos);
}

// A valid import returns 0 and deletes the stale "errors.out".
TEST(FleetImport, ValidCityImportsAndLeavesNoErrorFile) {
  TempDir dir("fleet_city_valid");
  WriteCity(dir);
  dir.Write("errors.out", "stale message\n");
  fleetplan::TProblem p(dir.str());
  // On failure, ErrorMessage shows why the import failed.
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_FALSE(dir.Exists("errors.out"));
  // A second import starts from an empty problem.
  ASSERT_EQ(p.Import(','), 0);
  // These counts follow the second import, so they show that no buses or nodes were added twice.
  EXPECT_EQ(p.Buses().size(), 3u);
  EXPECT_EQ(p.Graph()->Count(), 6);
}

TEST(FleetImport, OptionalTablesMayBeAbsent) {
  TempDir dir("fleet_city_minimal");
  auto tables = CityTables();
  // probl.txt, buses1.txt, buses2.txt and nodes_nm.txt are the tables that may be missing.
  for (const char* name : {"probl.txt", "buses1.txt", "buses2.txt", "nodes_nm.txt"}) tables.erase(name);
  WriteCity(dir, tables);
  fleetplan::TProblem p(dir.str(), 2);
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  // Without probl.txt the parameters keep ucc 0 and form_ind 1.
  EXPECT_FLOAT_EQ(p.Params().ucc, 0);
  EXPECT_EQ(p.Params().form_ind, 1);
  // Without buses1.txt the list of special buses of type 1 is empty.
  EXPECT_TRUE(p.Tables().SpecialBuses(1).empty());
  // Without nodes_nm.txt the first bus has no stops.
  EXPECT_EQ(p.Buses()[0]->GetStopCount(), 0);
  EXPECT_EQ(p.Buses()[2]->GetSpecialMark(), 1);
}

}  // namespace
