// A battery without a cycle cost: its record of "fcbatteries.txt" is its name and two empty
// rows, and its JSON record has empty (or no) arrays. Both read back to the same battery, and
// a JSON record that holds only one of its rows is refused naming that record and its file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "battplan/tables/table_descriptors.h"
#include "solve_fixtures.h"

using batt_test::Depot;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// The hand-computed depot with a second battery: B100 has no cycle cost, B200 has one.
Depot TwoBatteries() {
  Depot d;
  d.files["batteries.txt"] =
      "Battery 100 kWh,B100,20,100,365000\nDC50\n50\nBattery 200 kWh,B200,20,100,365000\nDC50\n50\n";
  d.files["fbatteries.txt"] = "B100\n0\n2\n50\n0\nB200\n0\n2\n50\n0\n";
  d.files["fcbatteries.txt"] = "B100\n\n\nB200\n0,100\n10000,2000\n";
  d.files["buses.txt"] = "Bus,BT\nB100,B200\n";
  d.files["fleet.txt"] = "E-bus 1,EB1,BT,1\nB100,B200\nT1\n";
  d.files["febuses.txt"] = "EB1\n20\n100\n1\n-50\n20\n100\n1\n-50\n";
  return d;
}

// The data rows of a table (its comment lines left out).
std::string Rows(const std::string& path) {
  std::string text = ReadFile(path), rows;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!line.starts_with("//")) rows += line + "\n";
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return rows;
}

void ExpectNoCycleCostForB100(const battplan::TProblem& problem) {
  const auto& batteries = problem.Tables().batteries;
  ASSERT_EQ(batteries.size(), 2u);
  EXPECT_EQ(batteries[0]->CostFunction(), nullptr);
  EXPECT_TRUE(batteries[0]->CostSocLevels().empty());
  ASSERT_NE(batteries[1]->CostFunction(), nullptr);
  EXPECT_EQ(batteries[1]->CostSocLevels(), (std::vector<float>{0, 100}));
}

}  // namespace

TEST(BatteryWithoutCycleCost, IsWrittenAsTwoEmptyRowsAndReadsBackInEachForm) {
  struct Form {
    const char* what;
    std::function<int(battplan::TProblem&)> write, read;
  };
  const Form forms[] = {
      {"text tables", [](battplan::TProblem& p) { return p.ToTextFiles(','); }, [](battplan::TProblem&) { return 0; }},
      {"JSON tables", [](battplan::TProblem& p) { return p.ToJsonFiles(); },
       [](battplan::TProblem& p) { return p.FromJson(','); }},
      {"combined JSON file", [](battplan::TProblem& p) { return p.ToJsonOne(); },
       [](battplan::TProblem& p) { return p.FromJsonOne(','); }},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    TempDir source("no_cycle_cost");
    auto original = TwoBatteries().Import(source.str());
    ASSERT_TRUE(original);
    ExpectNoCycleCostForB100(*original);

    TempDir target("no_cycle_cost_copy");
    original->DataDir() = target.str();
    ASSERT_EQ(form.write(*original), 0) << original->ErrorMessage();
    if (std::string(form.what) == "text tables") {
      EXPECT_EQ(Rows(target.File("fcbatteries.txt")), "B100\n\n\nB200\n0,100\n10000,2000\n");
    } else if (std::string(form.what) == "JSON tables") {
      const auto json = nlohmann::json::parse(ReadFile(target.File("fcbatteries.json")));
      EXPECT_EQ(json["CBF"][0], nlohmann::json::parse(R"({"sn_bat": "B100", "soc_bat": [], "ncycl_bat": []})"));
    }
    battplan::TProblem copy(target.str());
    ASSERT_EQ(form.read(copy), 0) << copy.ErrorMessage();
    ASSERT_EQ(copy.Import({}), 0) << copy.ErrorMessage();
    ExpectNoCycleCostForB100(copy);
  }
}

// JSON records of "fcbatteries.json" (and one of "fleet.json"), changed from the tables that
// the depot writes: empty or missing arrays are a battery without a cycle cost; a record with
// one row only is refused, and the message names the JSON record and file after the row.
TEST(BatteryWithoutCycleCost, JsonRecordsAreReadOrRefusedByName) {
  struct Case {
    const char* what;
    bool combined;
    const char* table;  // its object in the combined file
    std::function<void(nlohmann::json&)> change;
    int code;
    std::string message;  // with <dir> for the data directory
  };
  const std::vector<Case> cases = {
      {"empty arrays", false, "fcbatteries", [](nlohmann::json&) {}, 0, ""},
      {"missing arrays", false, "fcbatteries",
       [](nlohmann::json& t) { t["CBF"][0].erase("soc_bat"), t["CBF"][0].erase("ncycl_bat"); }, 0, ""},
      {"only the SOC points", false, "fcbatteries", [](nlohmann::json& t) { t["CBF"][0]["soc_bat"] = {0, 100}; },
       common::kBadData,
       "Row f of battery <B100> is empty, its row p is not in <0,100> line 6 of file\n"
       "in file <<dir>/fcbatteries.txt>\nin record <B100> of file <<dir>/fcbatteries.json>"},
      {"only the cycles", false, "fcbatteries", [](nlohmann::json& t) { t["CBF"][0]["ncycl_bat"] = {10000, 2000}; },
       common::kBadData,
       "Row p of battery <B100> is empty, its row f is not in <10000,2000> line 7 of file\n"
       "in file <<dir>/fcbatteries.txt>\nin record <B100> of file <<dir>/fcbatteries.json>"},
      {"only the SOC points, combined file", true, "fcbatteries",
       [](nlohmann::json& t) { t["CBF"][0]["soc_bat"] = {0, 100}; }, common::kBadData,
       "Row f of battery <B100> is empty, its row p is not in <0,100> line 6 of file\n"
       "in file <<dir>/fcbatteries.txt>\nin record <B100> of <fcbatteries> of file <<dir>/battplan.json>"},
      {"a record of no battery", false, "fcbatteries", [](nlohmann::json& t) { t["CBF"][0]["sn_bat"] = "BX"; },
       battplan::kRecordUnknown,
       "Not found <BX> in set of batteries in <BX> line 5 of file\nin file <<dir>/fcbatteries.txt>\n"
       "in record <BX> of file <<dir>/fcbatteries.json>"},
      {"an e-bus of an unknown bus type", false, "fleet", [](nlohmann::json& t) { t["J"][0]["sn_b_j"] = "BX"; },
       common::kDuplicateShortName,
       "Not found <BX> in set of buses\nin file <<dir>/fleet.txt>\nin record 1 of file <<dir>/fleet.json>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("cycle_cost_json");
    auto written = TwoBatteries().Import(dir.str());
    ASSERT_TRUE(written);
    ASSERT_EQ(c.combined ? written->ToJsonOne() : written->ToJsonFiles(), 0) << written->ErrorMessage();
    const std::string path = dir.File(c.combined ? "battplan.json" : std::string(c.table) + ".json");
    nlohmann::json json = nlohmann::json::parse(ReadFile(path));
    c.change(c.combined ? json[c.table] : json);
    WriteFile(path, json.dump());

    battplan::TProblem problem(dir.str());
    ASSERT_EQ(c.combined ? problem.FromJsonOne(',') : problem.FromJson(','), 0) << problem.ErrorMessage();
    EXPECT_EQ(problem.Import({}), c.code);
    std::string message = c.message;
    for (size_t at; (at = message.find("<dir>")) != std::string::npos;) message.replace(at, 5, dir.str());
    EXPECT_EQ(problem.ErrorMessage(), message);
    if (c.code == 0) ExpectNoCycleCostForB100(problem);
  }
}
