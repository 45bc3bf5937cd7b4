// Functions through the points of a file, the column helpers of the solution print, the
// trip order, and an e-bus's solution element and debug print.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "battplan/model/point_table.h"
#include "common/testing/text_edits.h"
#include "example_dirs.h"
#include "platform/files.h"

using battplan::PointTable;
using battplan::TProblem;
using testing_support::TempDir;

namespace {

TEST(PointTable, SegmentsThroughConsecutivePoints) {
  // Both outputs start at 7, so the first check shows that a failed call sets them to zero instead
  // of leaving them as they were.
  float slope = 7, intercept = 7;
  // The arguments are read as two points (x1, y1, x2, y2). Points with equal x have no segment
  // through them, so the call returns false.
  EXPECT_FALSE(battplan::SegmentCoefficients(2, 1, 2, 5, slope, intercept));
  EXPECT_EQ(slope, 0);
  EXPECT_EQ(intercept, 0);
  // Through (1,3) and (3,7): slope (7-3)/(3-1) = 2 and intercept 3 - 2x1 = 1.
  ASSERT_TRUE(battplan::SegmentCoefficients(1, 3, 3, 7, slope, intercept));
  EXPECT_EQ(slope, 2);
  EXPECT_EQ(intercept, 1);

  std::vector<float> slopes, intercepts;
  // Through (0,0), (1,2) and (3,3): the slopes are 2 and 1/2, and the second intercept is 3 -
  // 0.5x3 = 1.5.
  EXPECT_TRUE(battplan::SegmentsThroughPoints(std::vector<float>{0, 1, 3}, std::vector<float>{0, 2, 3}, slopes,
                                              intercepts));
  EXPECT_EQ(slopes, (std::vector<float>{2, 0.5f}));
  EXPECT_EQ(intercepts, (std::vector<float>{0, 1.5f}));
  // A single point gives no segment. It still counts as a success, with empty outputs.
  EXPECT_TRUE(battplan::SegmentsThroughPoints(std::vector<float>{4}, std::vector<float>{1}, slopes, intercepts));
  EXPECT_TRUE(slopes.empty());
  // Repeated x values make the whole table fail.
  EXPECT_FALSE(battplan::SegmentsThroughPoints(std::vector<float>{0, 1, 1}, std::vector<float>{0, 1, 2}, slopes,
                                               intercepts));
}

TEST(PointTable, TheLastCompletePairOfRowsIsTheResult) {
  struct PointCase {
    const char* what;
    std::string text;
    bool read;
    std::vector<float> x, y;  // when read
  };
  // The rows alternate x then y. A later complete pair replaces an earlier one, and any mismatch
  // or bad value rejects the file.
  const PointCase cases[] = {
      {"one pair", "0,1,2\n0,1,3\n", true, {0, 1, 2}, {0, 1, 3}},
      {"the second pair replaces the first", "0,1\n0,1\n5,6,7\n1,2,4\n", true, {5, 6, 7}, {1, 2, 4}},
      {"an x row without its y row ends the reading", "0,1\n0,1\n5,6\n", true, {0, 1}, {0, 1}},
      {"a y row one value short", "0,1,2\n0,1\n", false, {}, {}},
      {"more x values than the capacity", "0,1,2,3,4\n0,1,2,3,4\n", false, {}, {}},
      {"equal x values", "0,1,1\n0,1,2\n", false, {}, {}},
      {"a bad value", "0,x\n0,1\n", false, {}, {}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("points");
    dir.Write("p.txt", c.text);
    PointTable table;
    // The 4 is the most x values a table may hold, which is why the five-value case fails.
    EXPECT_EQ(battplan::ReadPointTable(dir.File("p.txt"), 4, ',', table), c.read);
    if (c.read) {
      EXPECT_EQ(table.x, c.x);
      EXPECT_EQ(table.y, c.y);
      // n points give n-1 segments.
      EXPECT_EQ(table.slopes.size(), c.x.size() - 1);
    }
  }
  PointTable table;
  EXPECT_FALSE(battplan::ReadPointTable("/nonexistent/p.txt", 4, ',', table));
}

TEST(PointTable, SetEBusFunctionReplacesOneSlot) {
  TempDir dir("set_function");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  dir.Write("f.txt", "30,100,180\n10,75,150\n");
  const battplan::TEBus& eb1 = *problem.Tables().ebuses[0];
  const std::vector<float> before = eb1.Function(0, 1)->A();

  // With the first argument false the file is only read. The call reports success but the e-bus
  // keeps its function.
  EXPECT_TRUE(problem.SetEBusFunction(false, dir.File("f.txt"), 0, 1, ','));  // read, not set
  EXPECT_EQ(eb1.Function(0, 1)->A(), before);
  // An e-bus index of -1 matches no e-bus, so the read succeeds and nothing is replaced.
  EXPECT_TRUE(problem.SetEBusFunction(true, dir.File("f.txt"), -1, 1, ','));  // no e-bus
  EXPECT_EQ(eb1.Function(0, 1)->A(), before);

  ASSERT_TRUE(problem.SetEBusFunction(true, dir.File("f.txt"), 0, 1, ','));
  const battplan::TLinearPieceWiseFunction& f = *eb1.Function(0, 1);
  // A and B hold each segment's start and end x, so three points give two intervals.
  EXPECT_EQ(f.A(), (std::vector<float>{30, 100}));
  EXPECT_EQ(f.B(), (std::vector<float>{100, 180}));
  float y = 0;
  ASSERT_TRUE(f.Value(140, y));
  // 140 lies on the segment from (100,75) to (180,150), whose slope is 75/80: 75 + 40x0.9375 =
  // 112.5.
  EXPECT_NEAR(y, 112.5f, 1e-4);

  dir.Write("bad.txt", "30,100\n10\n");
  EXPECT_FALSE(problem.SetEBusFunction(true, dir.File("bad.txt"), 0, 1, ','));
  // The same address shows that a file that fails to read leaves the existing function object in
  // place.
  EXPECT_EQ(&f, eb1.Function(0, 1));
}

TEST(SolutionColumns, ValuesOfTheDebugPrint) {
  const float ten = 10;
  // 1.2345 h x 60 = 74.07 minutes.
  EXPECT_EQ(battplan::HoursToMinutes(1.2345f, nullptr), 74.07f);
  EXPECT_EQ(battplan::RoundTo5(1.234567f, nullptr), 1.23457f);
  // This gives the reference minus the value (10 - 4). Without a reference the value comes back
  // unchanged.
  EXPECT_EQ(battplan::DifferenceOf(4, &ten), 6);
  EXPECT_EQ(battplan::DifferenceOf(4, nullptr), 4);
  // (10-4)/10 = 60 %. A value at or above the reference gives 0, and so does a missing reference.
  EXPECT_EQ(battplan::PercentOfRest(4, &ten), 60);
  EXPECT_EQ(battplan::PercentOfRest(1, &ten), 90);
  EXPECT_EQ(battplan::PercentOfRest(10, &ten), 0);
  EXPECT_EQ(battplan::PercentOfRest(12, &ten), 0);
  EXPECT_EQ(battplan::PercentOfRest(4, nullptr), 0);
}

TEST(TripOrder, ByDepartureThenByArrival) {
  TempDir dir("trip_order");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  const auto& trips = problem.Tables().trips;  // T5 6.00-8.30, T6 8.30-11.00, T1 5.30-7.10
  // Trips are compared by departure and then by arrival; the result is -1, 0 or 1.
  EXPECT_EQ(battplan::CompareTripTimes(*trips[0], *trips[4]), -1);
  EXPECT_EQ(battplan::CompareTripTimes(*trips[5], *trips[4]), 1);
  EXPECT_EQ(battplan::CompareTripTimes(*trips[4], *trips[4]), 0);
  // Equal departures: the earlier arrival first.
  TProblem same(dir.str());
  std::string trips2 = dir.Read("trips.txt");
  testing_support::ReplaceOnce(trips2, "Trip 2,T2,7.40,9.20", "Trip 2,T2,5.30,9.20");
  dir.Write("trips.txt", trips2);
  // Import reports -8 here but still fills the trip table, which the comparisons below rely on.
  ASSERT_EQ(same.Import({}), -8);  // T2 now departs before T1 arrives; the trips are still read
  EXPECT_EQ(battplan::CompareTripTimes(*same.Tables().trips[0], *same.Tables().trips[1]), -1);
  EXPECT_EQ(battplan::CompareTripTimes(*same.Tables().trips[1], *same.Tables().trips[0]), 1);
}

TEST(EBusOutput, SolutionElementAndDebugPrint) {
  TempDir dir("ebus_output");
  batt_test::CopyExample(dir);
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  battplan::TEBus& eb1 = *problem.Tables().ebuses[0];
  ASSERT_TRUE(eb1.SetBattery(1));  // B300

  // Two values per trip, departure then arrival, for the four trips.
  const std::vector<double> soc = {270, 201.444, 201.444, 130, 260, 190, 190, 120.006};
  const std::vector<float> durations = {1.25f, 0.5f}, starts = {9.5f, 23.75f}, finishes = {10.75f, 24.25f};
  {
    auto file = platform::OpenFile(dir.File("solution.json"), "w");
    ASSERT_EQ(eb1.SolutionToJson(problem.Tables(), file.get(), {58000, soc, durations, starts, finishes}), 0);
  }
  const auto json = nlohmann::json::parse(dir.Read("solution.json"));
  EXPECT_EQ(json["sn_eb"], "EB1");
  EXPECT_EQ(json["sn_bat"], "B300");
  EXPECT_EQ(json["cst_bat"], 58000);
  // 1.25 + 0.5 = 1.75 h, written as 1:45.
  EXPECT_EQ(json["ct_eb"], "1:45");
  // SOC_d takes the even entries of soc, rounded to two decimals: 201.444 becomes 201.44.
  EXPECT_EQ(json["SOC_d"], (std::vector<double>{270, 201.44, 260, 190}));
  EXPECT_NEAR(json["SOC_a"][0].get<double>(), 201.44, 1e-4);
  EXPECT_NEAR(json["SOC_a"][3].get<double>(), 120.01, 1e-4);
  EXPECT_EQ(json["T_d"], (std::vector<std::string>{"5:30", "7:40", "15:00", "17:10"}));
  EXPECT_EQ(json["T_a"][3], "18:50");
  EXPECT_EQ(json["ct_i"], (std::vector<std::string>{"1:15", "0:30"}));
  EXPECT_EQ(json["ts_i"], (std::vector<std::string>{"9:30", "23:45"}));
  // A finish at 24.25 h is written as 0:15.
  EXPECT_EQ(json["tf_i"], (std::vector<std::string>{"10:45", "0:15"}));  // past midnight

  auto file = platform::OpenFile(dir.File("short.json"), "w");
  // Seven values cannot pair up into departures and arrivals, so the call fails.
  EXPECT_NE(eb1.SolutionToJson(problem.Tables(), file.get(), {58000, std::span<const double>(soc).first(7), {}, {}, {}}),
            0);

  {
    auto print = platform::OpenFile(dir.File("print.txt"), "w");
    eb1.Print(problem.Tables(), print.get(), "E-bus 1");
  }
  const std::string text = dir.Read("print.txt");
  // rfind from position 0 checks that the print starts with this text.
  EXPECT_EQ(text.rfind("E-bus 1\nE-bus 1 EB1 SOLO 1\nB200 B300\nT1 T2 T3 T4\nEB1\n30\n180\n1\n-38\n", 0), 0u)
      << text;
  EXPECT_TRUE(text.ends_with("\n10.6667\n")) << text;
}

}  // namespace
