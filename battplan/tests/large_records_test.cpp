// Records beyond the sizes of the example: an e-bus with more than ten discharge functions
// through "battplan.json", function tables written as expressions, and "modfleet.txt" for
// 300 e-buses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "battplan/bench/large_depot.h"
#include "common/testing/text_edits.h"
#include "example_dirs.h"
#include "small_depot.h"

using battplan::TProblem;
using testing_support::TempDir;

namespace {

TEST(BatteryJson, AnEBusWithTwelveTripsKeepsAllItsFunctions) {
  TempDir text("twelve_text");
  batt_test::Trips trips;
  for (int h = 5; h < 17; ++h) trips.push_back({std::to_string(h) + ".00", std::to_string(h) + ".50"});
  batt_test::WriteDepot(text.str(), {trips}, batt_test::kDefaultGrids);
  TProblem problem(text.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  ASSERT_EQ(problem.ToJsonOne(), 0) << problem.ErrorMessage();
  const auto json = nlohmann::json::parse(text.Read("battplan.json"));
  EXPECT_TRUE(json.dump().find("\"k2_1_12\"") != std::string::npos);

  TempDir fromJson("twelve_json");
  std::filesystem::copy_file(text.File("battplan.json"), fromJson.File("battplan.json"));
  TProblem again(fromJson.str());
  ASSERT_EQ(again.FromJsonOne(','), 0) << again.ErrorMessage();
  ASSERT_EQ(again.Import({}), 0) << again.ErrorMessage();
  const battplan::TEBus& ebus = *again.Tables().ebuses[0];
  ASSERT_EQ(ebus.GetTrips().size(), 12u);
  ASSERT_NE(ebus.Function(0, 11), nullptr);
  EXPECT_EQ(batt_test::WrittenTables(again), batt_test::WrittenTables(problem));
}

// Expressions in the function tables read with exp=1 give the tables of the plain example.
TEST(BatteryExpressions, FunctionTablesWithExpressionsImportLikePlainNumbers) {
  TempDir plain("exp_plain");
  batt_test::CopyExample(plain);
  TProblem reference(plain.str());
  ASSERT_EQ(reference.Import({}), 0) << reference.ErrorMessage();

  TempDir dir("exp_tables");
  batt_test::CopyExample(dir);
  std::string charging = dir.Read("fbatteries.txt");
  testing_support::ReplaceOnce(charging, "\n20,110\n", "\n10*2,100+10\n");
  dir.Write("fbatteries.txt", charging);
  std::string discharge = dir.Read("febuses.txt");
  for (size_t at = 0; (at = discharge.find("\n-38\n", at)) != std::string::npos;) discharge.replace(at, 5, "\n0-2*19\n");
  dir.Write("febuses.txt", discharge);

  TProblem problem(dir.str());
  battplan::ImportOptions options;
  options.expressions = true;
  ASSERT_EQ(problem.Import(options), 0) << problem.ErrorMessage();
  const auto tables = batt_test::WrittenTables(problem);
  EXPECT_EQ(tables, batt_test::WrittenTables(reference));
  // Without exp a number field is read as far as it is a number ("10*2" gives 10).
  TProblem plainRead(dir.str());
  ASSERT_EQ(plainRead.Import({}), 0) << plainRead.ErrorMessage();
  EXPECT_NE(batt_test::WrittenTables(plainRead).at("febuses.txt"), tables.at("febuses.txt"));
}

// One flag per e-bus: the set holds all 300 e-buses of the file, and a modified e-bus offers
// its own batteries whatever the battery selection says.
TEST(BatteryRestrictions, ModifiedFleetOfThreeHundredEBuses) {
  TempDir dir("modfleet300");
  battplan_bench::GenerateDepot(dir.path());
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  ASSERT_EQ(problem.Tables().EBusCount(), 300);
  std::string message;
  ASSERT_EQ(problem.SelectBatteries("B3,B7", ',', &message), 0) << message;
  ASSERT_EQ(problem.ImportModFleet(',', &message), 0) << message;
  ASSERT_EQ(problem.Tables().restrictions.modified.size(), 300u);
  for (int j : {0, 255, 256, 299}) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(problem.Tables().restrictions.IsModified(j));
    const battplan::TEBus& ebus = *problem.Tables().ebuses[static_cast<size_t>(j)];
    EXPECT_EQ(ebus.Marks(), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(ebus.GetNumBat(problem.Tables(), 0), 2);
    EXPECT_EQ(ebus.GetIndBat(problem.Tables(), 0, 1), 1);
  }

  // An e-bus of the file that lists a battery of the other bus type: -43 after the others.
  std::string modfleet = battplan_bench::ModFleetText();
  testing_support::ReplaceOnce(modfleet, "EB299\nB4,B5\n", "EB299\nB0,B5\n");
  dir.Write("modfleet.txt", modfleet);
  EXPECT_EQ(problem.ImportModFleet(',', &message), -43);
  EXPECT_EQ(message, "Not feasible battery <B0> for e-bus <EB299>");
  EXPECT_TRUE(problem.Tables().restrictions.IsModified(298));
}

}  // namespace
