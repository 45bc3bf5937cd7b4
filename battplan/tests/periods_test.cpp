// The charging periods of small depots: bounds, the start of the planning day, shares,
// tariffs, usable chargers and each trip's periods, as a table of cases; then the shift of
// trip times by a solve's excess charging time.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battplan/problem/problem.h"
#include "battplan/problem/trip_times.h"
#include "small_depot.h"

using battplan::TProblem;
using testing_support::TempDir;
using batt_test::kDefaultGrids;
using batt_test::Trips;
using batt_test::WriteDepot;

namespace {

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << "[" << i << "]";
}

struct PeriodCase {
  const char* what;
  std::vector<Trips> ebuses;
  std::string grids;
  float shift;
  std::vector<float> T, sPi, cEi;
  std::vector<int32_t> kPi;  // the 22 kW charger at 100 kW
  // E-bus 0: each trip's departure and arrival period, and its row of ind_ti_ebus.
  std::vector<int32_t> departures, arrivals, ind;
};

TEST(BatteryPeriods, BoundsSharesTariffsChargersAndTripPeriods) {
  const PeriodCase cases[] = {
      {"day from 4.30: the last arrival at shift + 24 ends the day, grid ends shifted",
       {{{"4.30", "6.00"}, {"20.00", "28.30"}}},
       kDefaultGrids,
       4.5f,
       {0, 1.5f, 2.5f, 12.5f, 15.5f, 16.5f, 17.5f, 19.5f, 24},
       // clock 4.5, 6, 7 (a grid end point: the share after it), 17, 20, 21, 22, 24 -> 0
       {1, 1, 0.8f, 0.5f, 0.5f, 1, 1, 1},
       {0.08f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.08f, 0.08f},
       {4, 4, 3, 2, 2, 4, 4, 4},
       {0, 4},
       {1, 8},
       {1, 2, 0, 0, 1, 0, 0, 0}},
      {"an arrival at 24.00 gets period K and no entry",
       {{{"6.00", "8.00"}, {"22.00", "24.00"}}},
       kDefaultGrids,
       0,
       {0, 6, 7, 8, 17, 21, 22, 24},
       {1, 1, 0.8f, 0.8f, 0.5f, 1, 1},
       {0.08f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.08f},
       {4, 4, 3, 3, 2, 4, 4},
       {1, 6},
       {3, 7},
       {0, 1, 0, 2, 0, 0, 1}},
      {"back-to-back trips share the period of 8.00",
       {{{"6.00", "8.00"}, {"8.00", "10.00"}}},
       kDefaultGrids,
       0,
       {0, 6, 7, 8, 10, 17, 21, 22, 24},
       {1, 1, 0.8f, 0.8f, 0.8f, 0.5f, 1, 1},
       {0.08f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.16f, 0.08f},
       {4, 4, 3, 3, 3, 2, 4, 4},
       {1, 3},
       {3, 4},
       {0, 1, 0, 1, 2, 0, 0, 0}},
      {"a tariff change at 9.00 inside the gap 8.00 to 10.00 splits it",
       {{{"6.00", "8.00"}, {"10.00", "12.00"}}},
       "24\n1\n9,24\n0.1,0.2\n",
       0,
       {0, 6, 8, 9, 10, 12, 24},
       {1, 1, 1, 1, 1, 1},
       {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f},
       {4, 4, 4, 4, 4, 4},
       {1, 4},
       {2, 5},
       {0, 1, 2, 0, 1, 2}},
      {"half the power before noon: floor(0.5 x 100 / 22) = 2 chargers",
       {{{"6.00", "8.00"}, {"14.00", "16.00"}}},
       "12,24\n0.5,1\n24\n0.1\n",
       0,
       {0, 6, 8, 12, 14, 16, 24},
       {0.5f, 0.5f, 0.5f, 1, 1, 1},
       {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
       {2, 2, 2, 4, 4, 4},
       {1, 4},
       {2, 5},
       {0, 1, 2, 0, 1, 2}},
  };
  int n = 0;
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("periods" + std::to_string(n++));
    WriteDepot(dir.str(), c.ebuses, c.grids);
    TProblem problem(dir.str());
    ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
    EXPECT_NEAR(problem.Tables().periods.shift, c.shift, 1e-4);
    ExpectNear(problem.Tables().periods.t, c.T, "T");
    ExpectNear(problem.Tables().periods.sPi, c.sPi, "S_Pi");
    ExpectNear(problem.Tables().periods.cEi, c.cEi, "C_Ei");
    problem.FormKPi(0, 0);
    EXPECT_EQ(problem.Tables().periods.kPi, c.kPi);
    const battplan::TEBus& ebus = *problem.Tables().ebuses[0];
    EXPECT_EQ(ebus.DeparturePeriods(), c.departures);
    EXPECT_EQ(ebus.ArrivalPeriods(), c.arrivals);
    const size_t K = static_cast<size_t>(problem.Tables().periods.Count());
    EXPECT_EQ(std::vector<int32_t>(problem.Tables().periods.indTiEbus.begin(), problem.Tables().periods.indTiEbus.begin() + K), c.ind);
  }
}

// A solve's excess charging time in a period moves the trips at its start: departures later,
// arrivals earlier, by the excess shared among min(K_Pi, e-buses) chargers. A period without a
// charger moves nothing. Restoring gives the times back.
TEST(BatteryPeriods, AdjustTripTimesSharesTheExcessAmongTheChargers) {
  TempDir dir("adjust");
  // Shares 0.5 before noon (2 chargers), 1 until 20.00 (4), none after it.
  WriteDepot(dir.str(), {{{"6.00", "8.00"}, {"14.00", "16.00"}, {"20.00", "22.00"}}, {{"6.00", "8.00"}}},
             "12,20,24\n0.5,1,0\n24\n0.1\n");
  TProblem problem(dir.str());
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  ASSERT_EQ(problem.Tables().periods.t, (std::vector<float>{0, 6, 8, 12, 14, 16, 20, 22, 24}));
  problem.FormKPi(0, 0);
  ASSERT_EQ(problem.Tables().periods.kPi, (std::vector<int32_t>{2, 2, 2, 4, 4, 4, 0, 0}));

  std::vector<float> departures, arrivals;
  battplan::SaveTripTimes(problem.Tables(), departures, arrivals);
  const std::vector<float> savedDepartures = departures, savedArrivals = arrivals;
  // Trips T0 T1 T2 of EB0, T3 of EB1. Period 1 starts at 6.00, 5 at 16.00, 6 at 20.00.
  std::vector<float> excess(8, 0.0f);
  excess[1] = 0.5f;  // 2 chargers: +0.25 h for both departures at 6.00
  excess[5] = 1.0f;  // 4 chargers, 2 e-buses: -0.5 h for the arrival at 16.00
  excess[6] = 3.0f;  // no charger: nothing moves
  battplan::AdjustTripTimes(problem.Tables(), excess, departures, arrivals);
  ExpectNear(departures, {6.25f, 14, 20, 6.25f}, "departures");
  ExpectNear(arrivals, {8, 15.5f, 22, 8}, "arrivals");

  problem.RestoreTripTimes(departures, arrivals);
  EXPECT_NEAR(problem.Tables().trips[0]->GetDeparture(), 6.25f, 1e-6);
  problem.RestoreTripTimes(savedDepartures, savedArrivals);
  std::vector<float> again, againArrivals;
  battplan::SaveTripTimes(problem.Tables(), again, againArrivals);
  EXPECT_EQ(again, savedDepartures);
  EXPECT_EQ(againArrivals, savedArrivals);
}

}  // namespace
