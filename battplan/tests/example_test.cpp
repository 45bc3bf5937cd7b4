// The battery example: what the import computes from it, its golden "probl.out", and the
// round trips through the text and JSON writers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "battplan/tables/table_descriptors.h"
#include "example_dirs.h"

using batt_test::CopyExample;
using batt_test::WrittenTables;
using battplan::TProblem;
using testing_support::TempDir;

namespace {

std::string Golden() {
  return testing_support::ReadFile(std::filesystem::path(EBUS_SOURCE_DIR "/battplan/tests") / "golden" / "example_probl.out");
}

int ImportExample(TProblem& problem, char separator = ',') {
  battplan::ImportOptions options;
  options.separator = separator;
  return problem.Import(options);
}

int PeriodOf(const TProblem& problem, float hours) {
  const auto& T = problem.Tables().periods.t;
  const auto it = std::find_if(T.begin(), T.end(), [&](float t) { return std::fabs(t - hours) < 1e-4f; });
  return it == T.end() ? -1 : static_cast<int>(it - T.begin());
}

TEST(BatteryExample, ImportComputesMapsMarksStopsAndPeriods) {
  TempDir dir("example");
  CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(ImportExample(problem), 0) << problem.ErrorMessage();
  EXPECT_FALSE(dir.Exists("errors.out"));
  ASSERT_EQ(problem.Tables().BatteryCount(), 3);
  ASSERT_EQ(problem.Tables().EBusCount(), 3);
  ASSERT_EQ(problem.Tables().TripCount(), 12);

  // B400 charges only at the depot charger.
  EXPECT_EQ(problem.Tables().batteries[0]->GetStationMap(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(problem.Tables().batteries[2]->GetStationMap(), (std::vector<int32_t>{0, -1}));
  // B200 cannot drive EB3's long trip T10 even when full.
  EXPECT_EQ(problem.Tables().ebuses[0]->Marks(), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(problem.Tables().ebuses[2]->Marks(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(problem.Tables().batteries[1]->CostSocLevels(), (std::vector<float>{54, 135, 216, 270}));

  const battplan::TEBus& eb1 = *problem.Tables().ebuses[0];
  const std::vector<float> stops = eb1.GetStopTimes();
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_NEAR(stops[0], 0.5f, 1e-4);
  EXPECT_NEAR(stops[1], 15.0f - (9 + 20 / 60.0f), 1e-4);
  EXPECT_NEAR(stops[2], 0.5f, 1e-4);
  EXPECT_NEAR(eb1.GetOvernightGap(), 5.5f - (18 + 50 / 60.0f) + 24, 1e-4);
  EXPECT_EQ(stops[3], eb1.GetOvernightGap());

  EXPECT_EQ(problem.Tables().periods.shift, 0.0f);
  const auto& T = problem.Tables().periods.t;
  EXPECT_EQ(T.front(), 0.0f);
  EXPECT_EQ(T.back(), 24.0f);
  EXPECT_TRUE(std::adjacent_find(T.begin(), T.end(), [](float a, float b) { return !(a < b); }) == T.end());
  // 24 distinct trip times and the grid end points 7, 17, 22 between 0 and 24 (6 and 21 are
  // also trip times).
  EXPECT_EQ(problem.Tables().periods.Count(), 27);
  for (const auto& trip : problem.Tables().trips) {
    EXPECT_GE(PeriodOf(problem, trip->GetDeparture()), 0);
    EXPECT_GE(PeriodOf(problem, trip->GetArrival()), 0);
  }
  // A period takes the share and tariff of the grid period that holds it: the one starting
  // at 7.0 the share after 7.0, the one at 22.0 the night tariff.
  EXPECT_EQ(problem.Tables().periods.sPi[0], 1.0f);
  EXPECT_EQ(problem.Tables().periods.sPi[static_cast<size_t>(PeriodOf(problem, 7))], 0.8f);
  EXPECT_EQ(problem.Tables().periods.sPi[static_cast<size_t>(PeriodOf(problem, 17))], 0.5f);
  EXPECT_EQ(problem.Tables().periods.sPi[static_cast<size_t>(PeriodOf(problem, 21))], 1.0f);
  EXPECT_EQ(problem.Tables().periods.cEi[0], 0.08f);
  EXPECT_EQ(problem.Tables().periods.cEi[static_cast<size_t>(PeriodOf(problem, 6))], 0.16f);
  EXPECT_EQ(problem.Tables().periods.cEi[static_cast<size_t>(PeriodOf(problem, 22))], 0.08f);

  // 300 kW of the depot connection, 50 kW chargers.
  problem.FormKPi(0, 2);
  EXPECT_EQ(problem.Tables().periods.kPi[0], 6);
  EXPECT_EQ(problem.Tables().periods.kPi[static_cast<size_t>(PeriodOf(problem, 7))], 4);
  EXPECT_EQ(problem.Tables().periods.kPi[static_cast<size_t>(PeriodOf(problem, 17))], 3);

  // T5 arrives at 8.30 when T6 departs: both in the same period.
  const battplan::TEBus& eb2 = *problem.Tables().ebuses[1];
  const int at830 = PeriodOf(problem, 8.5f);
  EXPECT_EQ(eb2.ArrivalPeriods()[0], at830);
  EXPECT_EQ(eb2.DeparturePeriods()[1], at830);
  EXPECT_EQ(problem.Tables().periods.indTiEbus[static_cast<size_t>(problem.Tables().periods.Count() + at830)], 1);
  EXPECT_EQ(problem.Tables().periods.indTiEbus[static_cast<size_t>(problem.Tables().periods.Count() + PeriodOf(problem, 11))], 2);
}

TEST(BatteryExample, GoldenPrintout) {
  TempDir dir("golden");
  CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(ImportExample(problem), 0) << problem.ErrorMessage();
  ASSERT_EQ(problem.PrintProblem("probl.out"), 0);
  EXPECT_EQ(dir.Read("probl.out"), Golden());
}

// Imports the example, runs `write` on it into a second directory that holds nothing else,
// then `read` there and an import with the separator: the printout and the text tables come
// back byte for byte.
void RoundTrip(const std::function<int(TProblem&)>& write, const std::function<int(TProblem&)>& read,
               char separator) {
  TempDir source("source");
  CopyExample(source);
  TProblem original(source.str());
  ASSERT_EQ(ImportExample(original), 0) << original.ErrorMessage();
  const auto tables = WrittenTables(original);

  TempDir target("target");
  original.DataDir() = target.str();
  ASSERT_EQ(write(original), 0) << original.ErrorMessage();
  for (const auto& [name, text] : batt_test::FilesOf(target.str())) {
    if (name.ends_with(".json")) {
      EXPECT_TRUE(nlohmann::json::accept(text)) << name;
    }
  }
  TProblem copy(target.str());
  ASSERT_EQ(read(copy), 0) << copy.ErrorMessage();
  ASSERT_EQ(ImportExample(copy, separator), 0) << copy.ErrorMessage();
  ASSERT_EQ(copy.PrintProblem("probl.out"), 0);
  EXPECT_EQ(target.Read("probl.out"), Golden());
  EXPECT_EQ(WrittenTables(copy), tables);
}

TEST(BatteryExample, RoundTrips) {
  {
    SCOPED_TRACE("typ_pr 4, then json 2");
    RoundTrip([](TProblem& p) { return p.ToJsonOne(); },
              [](TProblem& p) {
                for (const auto* table : battplan::AllTables()) std::filesystem::remove(p.DataDir() + "/" + std::string(table->jsonFile));
                return p.FromJsonOne(',');
              },
              ',');
  }
  {
    SCOPED_TRACE("typ_pr 3, then json 1");
    RoundTrip([](TProblem& p) { return p.ToJsonFiles(); }, [](TProblem& p) { return p.FromJson(','); }, ',');
  }
  for (char separator : {',', ';'}) {
    SCOPED_TRACE(std::string("text tables with ") + separator);
    RoundTrip([separator](TProblem& p) { return p.ToTextFiles(separator); }, [](TProblem&) { return 0; }, separator);
  }
}

TEST(BatteryExample, CombinedJsonOfTheExampleIsWhatTheTablesWrite) {
  TempDir dir("combined");
  CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(ImportExample(problem), 0);
  ASSERT_EQ(problem.ToJsonOne(), 0);
  EXPECT_EQ(dir.Read("battplan.json"), testing_support::ReadFile(batt_test::ExampleDir() / "battplan.json"));
  const auto json = nlohmann::json::parse(dir.Read("battplan.json"));
  EXPECT_EQ(json["febuses"]["FJ"].size(), 3u);
  EXPECT_EQ(json["febuses"]["FJ"][1]["k1_2_4"], (std::vector<double>{1.1, 1}));
  EXPECT_EQ(json["fbatteries"]["BF"][2]["a_1"], (std::vector<double>{0, 6, 6.5}));
}

}  // namespace
