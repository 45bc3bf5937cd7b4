// The elements of the battery example found by number, full name and short name; their debug
// prints; and the debug lines that explain an e-bus without batteries or a failing discharge
// function.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "battplan/problem/battery_lookup.h"
#include "common/report/debug_log.h"
#include "common/table/table_writer.h"
#include "common/testing/printed_text.h"
#include "example_dirs.h"
#include "small_depot.h"

using battplan::BatteryTables;
using battplan::TProblem;
using testing_support::TempDir;

using testing_support::PrintedText;

namespace {

// Lookups by number are positions in the tables: three batteries take 0..2, so 3 and -1 find
// nothing. Names match only whole, in the same letter case, and only in the kind (full or short)
// asked for.
TEST(BatteryLookups, ByNumberFullNameAndShortName) {
  TempDir dir("lookups");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0);
  const BatteryTables& t = problem.Tables();

  struct Case {
    const char* what;
    // Each lookup is a lambda over t, run inside the loop after the case's SCOPED_TRACE so that a
    // failure names the case.
    std::function<const common::TElem*()> find;
    const char* found;  // short name, or null for none
  };
  const std::vector<Case> cases = {
      {"battery 1", [&] { return battplan::FindBattery(t, 1); }, "B300"},
      {"battery 3", [&] { return battplan::FindBattery(t, 3); }, nullptr},
      {"battery -1", [&] { return battplan::FindBattery(t, -1); }, nullptr},
      {"battery by full name", [&] { return battplan::FindBattery(t, "Battery 300 kWh", true); }, "B300"},
      {"battery by short name", [&] { return battplan::FindBattery(t, "B300", false); }, "B300"},
      {"a short name as full name", [&] { return battplan::FindBattery(t, "B300", true); }, nullptr},
      {"a full name as short name", [&] { return battplan::FindBattery(t, "Battery 300 kWh", false); }, nullptr},
      {"a prefix", [&] { return battplan::FindBattery(t, "B30", false); }, nullptr},
      {"a longer name", [&] { return battplan::FindBattery(t, "B3000", false); }, nullptr},
      {"another letter case", [&] { return battplan::FindBattery(t, "b300", false); }, nullptr},
      {"an empty name", [&] { return battplan::FindBattery(t, "", false); }, nullptr},
      {"e-bus 2", [&] { return battplan::FindEBus(t, 2); }, "EB3"},
      {"e-bus by full name", [&] { return battplan::FindEBus(t, "E-bus 2", true); }, "EB2"},
      {"e-bus by short name", [&] { return battplan::FindEBus(t, "EB1", false); }, "EB1"},
      {"a battery name among the e-buses", [&] { return battplan::FindEBus(t, "B200", false); }, nullptr},
      {"station 1", [&] { return battplan::FindStation(t, 1); }, "FC150"},
      {"station by full name", [&] { return battplan::FindStation(t, "Depot plug-in charger 50 kW", true); }, "DC50"},
      {"station by short name", [&] { return battplan::FindStation(t, "FC150", false); }, "FC150"},
      {"bus type 0", [&] { return battplan::FindBus(t, 0); }, "SOLO"},
      {"bus type by full name", [&] { return battplan::FindBus(t, "Articulated bus 18 m", true); }, "ART"},
      {"bus type by short name", [&] { return battplan::FindBus(t, "SOLO", false); }, "SOLO"},
      {"bus type 2", [&] { return battplan::FindBus(t, 2); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const common::TElem* e = c.find();
    if (!c.found) {
      EXPECT_EQ(e, nullptr);
    } else {
      // ASSERT ends the test before a null element would be dereferenced.
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->GetShortName(), c.found);
    }
  }

  struct IndexCase {
    std::function<int()> find;
    int position;
  };
  // The index lookups show DC50 at 0, FC150 at 1 and ART at 1; a short name asked as full name, an
  // empty name or a full name that is not in the table give -1.
  const std::vector<IndexCase> positions = {
      {[&] { return battplan::FindStationIndex(t, "Fast depot charger 150 kW", true); }, 1},
      {[&] { return battplan::FindStationIndex(t, "DC50", false); }, 0},
      {[&] { return battplan::FindStationIndex(t, "DC50", true); }, -1},
      {[&] { return battplan::FindStationIndex(t, "", false); }, -1},
      {[&] { return battplan::FindBusIndex(t, "Articulated bus 18 m", true); }, 1},
      {[&] { return battplan::FindBusIndex(t, "ART", false); }, 1},
      {[&] { return battplan::FindBusIndex(t, "Solo bus 12", true); }, -1},
  };
  // The case number is streamed into the failure message, as these cases have no trace.
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i].find(), positions[i].position) << i;
}

TEST(BatteryElementPrints, TitleThenTheTableRowsWithBlanks) {
  TempDir dir("element_prints");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  battplan::ImportOptions options;
  // The import is given ',' as separator; the prints below still put blanks between a row's
  // values.
  options.separator = ',';
  ASSERT_EQ(problem.Import(options), 0);
  const BatteryTables& t = problem.Tables();
  // A title, when given, takes a line of its own before the record's rows; B400 lists one station
  // and one rate, so those rows hold one value each.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { t.batteries[2]->Print(t, f, "Battery"); }),
            "Battery\nBattery 400 kWh B400 60 360 75000\nDC50\n50\n");
  // A null title prints no title line.
  EXPECT_EQ(PrintedText([&](std::FILE* f) { t.batteries[0]->Print(t, f, nullptr); }),
            "Battery 200 kWh B200 30 180 40000\nDC50 FC150\n50 150\n");
  EXPECT_EQ(PrintedText([&](std::FILE* f) { t.buses[1]->Print(t, f, "Bus type"); }),
            "Bus type\nArticulated bus 18 m ART\nB300 B400\n");
  // Trip times as the table holds them (hh.mm).
  EXPECT_EQ(PrintedText([&](std::FILE* f) { t.trips[1]->Print(t, f, nullptr); }), "Trip 2 T2 7.4 9.2\nR5\n");
  t.trips[1]->Print(t, nullptr, "none");  // no file: nothing
}

// Clearing an element frees what its tables gave it; its names stay.
TEST(BatteryElementClear, FreesWhatTheTablesGave) {
  TempDir dir("element_clear");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0);
  const BatteryTables& t = problem.Tables();
  auto text = [](const common::TableRecord& record) { return record.TextRows(','); };

  // batteries holds pointers, so the const view of the tables still yields a battery that can be
  // cleared.
  battplan::TBattery& b200 = *t.batteries[0];
  ASSERT_NE(b200.CostFunction(), nullptr);
  // Each step below is checked to free only its own part: the cost function first, then the
  // charging functions, then the rest.
  b200.ClearCostFunction();
  EXPECT_EQ(b200.CostFunction(), nullptr);
  EXPECT_TRUE(b200.CostSocLevels().empty());
  common::TableRecord cost;
  b200.CostFunctionToRecord(cost);
  EXPECT_EQ(text(cost), "B200\n\n\n");  // two empty rows: no cycle cost
  ASSERT_NE(b200.ChargingFunction(1), nullptr);  // the functions stay
  b200.ClearFunctions();
  EXPECT_EQ(b200.ChargingFunction(0), nullptr);
  EXPECT_EQ(b200.ChargingFunction(1), nullptr);
  EXPECT_TRUE(b200.ChargesAt(1));  // the station types stay
  b200.Clear();
  EXPECT_FALSE(b200.ChargesAt(0));
  EXPECT_TRUE(b200.GetRates().empty());
  EXPECT_EQ(b200.GetShortName(), "B200");

  battplan::TBus& art = *t.buses[1];
  // Clearing a bus type empties both its battery list and its battery map.
  art.Clear();
  EXPECT_TRUE(art.GetBatteries().empty());
  EXPECT_TRUE(art.GetBatteryMap().empty());

  battplan::TEBus& eb1 = *t.ebuses[0];
  ASSERT_NE(eb1.Function(0, 0), nullptr);
  eb1.Clear();
  EXPECT_EQ(eb1.Function(0, 0), nullptr);
  EXPECT_TRUE(eb1.GetTrips().empty());
  EXPECT_TRUE(eb1.GetBatteries().empty());
  EXPECT_TRUE(eb1.Marks().empty());
  EXPECT_TRUE(eb1.GetStopTimes().empty());
}

// With the debug log open: an e-bus that is offered no battery lists why, a discharge function
// outside the SOC window shows its ends, and a trip that a full battery cannot drive shows its
// function.
TEST(BatteryDebugLines, ExplainWhatTheImportAndTheOfferSaw) {
  // The log is closed inside the block before it is read back, so all its lines are in the file
  // when debug.out is searched.
  TempDir dir("debug_lines");
  batt_test::CopyExample(dir);
  const std::string log = dir.File("debug.out");
  {
    ASSERT_TRUE(common::OpenDebugLog(log));
    TProblem problem(dir.str());
    ASSERT_EQ(problem.Import({}), 0);
    std::string message;
    // Offering only B400 leaves EB1, which carries B200 and B300, with no feasible battery, the
    // case whose arrays the log lists.
    ASSERT_EQ(problem.SelectBatteries("B400", ',', &message), 0);
    const BatteryTables& t = problem.Tables();
    EXPECT_EQ(t.ebuses[0]->GetNumBat(t, 0, true), 0);  // EB1 carries B200 and B300 only
    EXPECT_EQ(t.ebuses[1]->GetNumBat(t, 0, true), 1);
    common::CloseDebugLog();
  }
  const std::string offered = dir.Read("debug.out");
  EXPECT_NE(offered.find("TEBus::GetIndBat bus=<EB1> number of feasible batteries=0\n"
                         "ind_bat_ebus 0 1 \nfeas_bat 1 1 \nind_bat_sel 2 \nind_num_bat_ebus 0 1 -1 \n\n"),
            std::string::npos)
      << offered;
  // Only the e-bus without batteries lists its arrays.
  EXPECT_NE(offered.find("TEBus::GetIndBat bus=<EB2> number of feasible batteries=1\n"), std::string::npos);
  // The search starts at EB2's line, so EB1's own arrays earlier in the log are not counted.
  EXPECT_EQ(offered.find("feas_bat", offered.find("bus=<EB2>")), std::string::npos);

  struct Case {
    const char* what;
    std::string febuses;
    int code;
    std::string lines;
  };
  // Each febuses.txt holds EB0's short name and one row each of a, b, k1 and k2. A domain starting
  // at 31, above smin 30, fails the import with -15; k2 -170 takes a full battery of 180 to 10,
  // below smin, which the import accepts with 0 but logs with the function and both ends: 30 - 170
  // = -140 and 180 - 170 = 10.
  const std::vector<Case> cases = {
      {"domain above smin", "EB0\n31\n180\n1\n-20\n", -15,
       "soc_min=30 soc_max=180 ebus=<E-bus 0> battery=<Battery 200 kWh>\na 31 \nb 180 \n"},
      {"a full battery ends below smin", "EB0\n30\n180\n1\n-170\n", 0,
       "TEBus::ImportFunctions soc_max=180 soc_min=30 res=10\nbattery=<Battery 200 kWh> trip=<Trip T0>\n"
       "Function\na\n30 \nb\n180 \nk1\n1 \nk2\n-170 \ni=0 k1=1 k2=-170 a=30 res=-140 b=180 res=10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir depot("debug_depot");
    // One e-bus with one trip from 7.00 to 8.00; the case's febuses.txt is written after the
    // depot, so its function is the one imported.
    batt_test::WriteDepot(depot.str(), {{{"7.00", "8.00"}}}, batt_test::kDefaultGrids);
    depot.Write("febuses.txt", c.febuses);
    // Each depot opens its own log, so a case's lines are looked for only in its own text.
    ASSERT_TRUE(common::OpenDebugLog(depot.File("debug.out")));
    TProblem problem(depot.str());
    EXPECT_EQ(problem.Import({}), c.code);
    common::CloseDebugLog();
    const std::string text = depot.Read("debug.out");
    EXPECT_NE(text.find(c.lines), std::string::npos) << text;
  }
}

// A battery stays feasible for a trip when the full battery ends it at smin, or less than 0.001
// below it: smin 30, smax 180, SOC after the trip = SOC before + k2.
TEST(EBusImport, AFullBatteryMayEndATripJustBelowSmin) {
  // With k2 the SOC after the trip from 180 is 180 + k2: 30, 29.9995, 29.998 and 29.99, so only
  // the first two lie within 0.001 of smin 30 and keep the mark 1 for the single trip.
  struct Case {
    const char* k2;  // f(smax) = 180 + k2: smin, 0.0005, 0.002 and 0.01 below it
    int mark;
  };
  const Case cases[] = {{"-150", 1}, {"-150.0005", 1}, {"-150.002", 0}, {"-150.01", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k2);
    TempDir depot("feasible_mark");
    batt_test::WriteDepot(depot.str(), {{{"7.00", "8.00"}}}, batt_test::kDefaultGrids);
    depot.Write("febuses.txt", std::string("EB0\n30\n180\n1\n") + c.k2 + "\n");
    TProblem problem(depot.str());
    // ErrorMessage is streamed so that a failing import shows why.
    ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
    EXPECT_EQ(problem.Tables().ebuses[0]->Marks(), std::vector<int32_t>{c.mark});
  }
}

}  // namespace
