// The solve on small depots: the hand-computed plan in both modes, the variants in odometer
// order, the swarm above n_max_var, and the relaxed results.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battplan/search/battery_seeds.h"
#include "battplan/solve/charging_order.h"
#include "common/report/debug_log.h"
#include "solve_fixtures.h"

using batt_test::Depot;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A depot of e-buses with one trip 8.00-16.00 each (50 kWh); e-bus i may carry the first
// batteries[i] of three equal batteries B1, B2, B3 (smax 100, or rising when `rising`).
Depot Fleet(const std::vector<int>& batteries, bool rising = false) {
  Depot d;
  std::string bat, fb, fc, trips, fleet, feb;
  for (int b = 1; b <= 3; ++b) {
    const std::string name = "B" + std::to_string(b);
    const int smax = rising ? 90 + 5 * b : 100;
    bat += "Battery " + name + "," + name + ",20," + std::to_string(smax) + ",365000\nDC50\n50\n";
    fb += name + "\n0\n2.2\n50\n0\n";
    fc += name + "\n0,100\n10000,2000\n";
  }
  for (size_t i = 0; i < batteries.size(); ++i) {
    const std::string t = "T" + std::to_string(i), e = "EB" + std::to_string(i);
    trips += "Trip " + t + "," + t + ",8.00,16.00\nR1\n";
    fleet += "E-bus " + e + "," + e + ",BT,1\n";
    feb += e + "\n";
    for (int b = 1; b <= batteries[i]; ++b) {
      fleet += (b > 1 ? ",B" : "B") + std::to_string(b);
      feb += "20\n" + std::to_string(rising ? 90 + 5 * b : 100) + "\n1\n-50\n";
    }
    fleet += "\n" + t + "\n";
  }
  d.files["batteries.txt"] = bat;
  d.files["fbatteries.txt"] = fb;
  d.files["fcbatteries.txt"] = fc;
  d.files["buses.txt"] = "Bus,BT\nB1,B2,B3\n";
  d.files["trips.txt"] = trips;
  d.files["fleet.txt"] = fleet;
  d.files["febuses.txt"] = feb;
  d.files["stations.txt"] = "Charger 50 kW,DC50,50,36500,0\n";
  d.files["fpower.txt"] = "24\n1\n6,22,24\n0.1,0.2,0.1\n1000\n3650\n";
  return d;
}

}  // namespace

TEST(BatterySolve, HandComputedDepotInBothModes) {
  // 50 kWh back in one night hour at 0.1 x 50 kW: energy 5; one charger: 36,500 / 365 = 100;
  // the power level 3,650 / 365 = 10; the battery 1000 x (4e-6 x 50 + 1e-4) = 0.3 with the
  // SOC from 100 down to 50.
  for (const bool lp : {false, true}) {
    SCOPED_TRACE(lp ? "linear" : "mixed-integer");
    TempDir dir(lp ? "hand_lp" : "hand_mip");
    auto problem = Depot{}.Import(dir.str());
    ASSERT_TRUE(problem);
    problem->Settings().lp = lp;
    ASSERT_EQ(problem->SolveAll(), 0);
    const battplan::TBestResult& best = problem->Solved().best;
    EXPECT_EQ(best.kOpt, 1);
    const battplan::ModelLayout& L = best.solved.model->layout;
    const std::vector<double>& x = best.solved.x;
    EXPECT_NEAR(x[static_cast<size_t>(L.SocBefore(0, 0))], 100, 1e-3);
    EXPECT_NEAR(x[static_cast<size_t>(L.SocAfter(0, 0))], 50, 1e-3);
    EXPECT_NEAR(x[static_cast<size_t>(L.U(0, 0))], 1, 1e-4);
    // Periods [0,6] [6,8] [8,16] [16,22] [22,24]: the hour is charged at night.
    EXPECT_NEAR(x[static_cast<size_t>(L.Delta(0, 0))] + x[static_cast<size_t>(L.Delta(0, 4))], 1, 1e-4);
    EXPECT_NEAR(best.value, 115.3, 1e-3);
    const std::string out = ReadFile(dir.str() + "/solution.out");
    for (const char* line :
         {"Number of stations=1\n", "SOC at departure at 8:00 = 100 SOC at arrival at 16:00 = 50\n",
          "Total charging time=1:00\n", "Daily cost of battery=0.3\n", "The daily cost of batteries=0.3\n",
          "The daily penalty of the relaxation=0\n", "The daily cost of energy=5\n", "The daily cost of stations=100\n",
          "The daily infrastructure cost=10\n", "The total daily cost=115.3\n"}) {
      EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
    }
  }
}

TEST(BatterySolve, VariantsInOdometerOrder) {
  TempDir dir("odometer");
  auto problem = Fleet({2, 3, 1}).Import(dir.str());
  ASSERT_TRUE(problem);
  problem->Settings().wrt = 0x100;
  const std::string log = dir.str() + "/debug.out";
  common::OpenDebugLog(log);
  const int rc = problem->SolveAll();
  common::CloseDebugLog();
  ASSERT_EQ(rc, 0);
  // Each variant's choice follows its "Solve ind_bat" title.
  std::vector<std::string> visited;
  const std::string text = ReadFile(log);
  const std::string title = "Solve ind_bat ";
  for (size_t at = text.find(title); at != std::string::npos; at = text.find(title, at + 1)) {
    const size_t start = at + title.size();
    visited.push_back(text.substr(start, text.find('\n', start) - start));
  }
  const std::vector<std::string> want = {"0 0 0 ", "0 1 0 ", "0 2 0 ", "1 0 0 ", "1 1 0 ", "1 2 0 "};
  EXPECT_EQ(visited, want) << text.substr(0, 3000);
  EXPECT_EQ(problem->Solved().feasibleVariants, 6);
}

// Equal total costs keep the result found first: the enumeration runs the station types in
// list order, the power levels from the highest and the variants in odometer order.
TEST(BatterySolve, EqualCostsKeepTheFirstFound) {
  struct Case {
    const char* what;
    Depot depot;
    int station, level;
    std::vector<int32_t> choice;
  };
  Depot levels;  // 100 kW and 200 kW at the same price: both plan the one e-bus alike
  levels.files["fpower.txt"] = "24\n1\n6,22,24\n0.1,0.2,0.1\n100,200\n3650,3650\n";
  Depot stations;  // a second charger type like the first
  stations.files["stations.txt"] = "Charger 50 kW,DC50,50,36500,0\nCharger 50 kW B,DC50B,50,36500,0\n";
  stations.files["batteries.txt"] = "Battery 100 kWh,B100,20,100,365000\nDC50,DC50B\n50,50\n";
  stations.files["fbatteries.txt"] = "B100\n0\n2\n50\n0\n0\n2\n50\n0\n";
  const Case cases[] = {
      {"two power levels", levels, 0, 1, {0}},
      {"two charger types", stations, 0, 0, {0}},
      {"two batteries", Fleet({3}), 0, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("ties");
    auto problem = c.depot.Import(dir.str());
    ASSERT_TRUE(problem);
    ASSERT_EQ(problem->SolveAll(), 0);
    const battplan::TBestResult& best = problem->Solved().best;
    EXPECT_EQ(best.station, c.station);
    EXPECT_EQ(best.level, c.level);
    EXPECT_EQ(best.choice, c.choice);
  }
}

TEST(BatterySolve, ManyVariantsGoToTheSwarm) {
  // 32 e-buses with two batteries each: 2^32 variants, above what an int counts.
  TempDir dir("many");
  auto problem = Fleet(std::vector<int>(32, 2)).Import(dir.str());
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->FormKt(0), int64_t{1} << 32);
  auto& s = problem->Settings();
  s.npt = 2, s.nit = 1, s.nit_non = 1;
  ASSERT_EQ(problem->SolveAll(), 0);
  EXPECT_GT(problem->Solved().searchCalls, 0);
  EXPECT_GT(problem->Solved().best.kOpt, 0);
}

TEST(BatterySolve, TheSwarmDrawsEveryBattery) {
  // Equal batteries: both seeds take the first, so only the random draws reach the second.
  TempDir dir("draws");
  auto problem = Fleet({2, 2, 2}).Import(dir.str());
  ASSERT_TRUE(problem);
  auto& s = problem->Settings();
  s.n_max_var = 0, s.novel = 1, s.npt = 4, s.nit = 3, s.nit_non = 3;
  ASSERT_EQ(problem->SolveAll(), 0);
  for (const auto& visits : problem->Solved().searchVisits) {
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_GT(visits[0], 0);
    EXPECT_GT(visits[1], 0);
  }
}

TEST(BatterySolve, SeedsAreTheLargestAndTheSmallestBattery) {
  TempDir dir("seeds");
  auto problem = Fleet({3, 2}, true).Import(dir.str());
  ASSERT_TRUE(problem);
  std::vector<float> points;
  ASSERT_TRUE(battplan::SeedBatteryChoices(problem->Tables(), points, 0));
  EXPECT_EQ(points, (std::vector<float>{2, 1, 0, 0}));
}

TEST(ChargingOrder, EqualKeysKeepTheOrderOfTheEBuses) {
  std::vector<battplan::OrderKey> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back({static_cast<float>(i % 3), static_cast<float>(i % 3), 1999 - i});
  std::sort(keys.begin(), keys.end(), battplan::CompareKeys);
  for (size_t i = 1; i < keys.size(); ++i) {
    EXPECT_FALSE(battplan::CompareKeys(keys[i], keys[i - 1]));
    if (keys[i].key == keys[i - 1].key) {
      EXPECT_LT(keys[i - 1].ebus, keys[i].ebus);
    }
  }
}

TEST(ChargingOrder, NoTardinessStopsAfterTheFirstEvaluation) {
  battplan::ChargingOrderInput in;
  in.release = {0, 0, 0, 0};
  in.due = {10, 10, 10, 10};
  in.processing = {2, 3, 1, 4};
  in.m = 2;
  const battplan::ChargingOrderResult r = battplan::RunChargingOrder(in);
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.evaluations, 2);  // the one that stopped the swarm, and the final one
}

TEST(ChargingOrder, LateBusesAndTooFewChargers) {
  battplan::ChargingOrderInput in;
  in.release = {20, 21};
  in.due = {30, 30};
  in.processing = {6, 6};
  in.m = 1;
  in.swarm.npt = 10, in.swarm.nit = 10;
  battplan::ChargingOrderResult r = battplan::RunChargingOrder(in);
  ASSERT_TRUE(r.valid);
  EXPECT_FLOAT_EQ(r.value, 2);  // the first released first: 20 to 26, then 26 to 32, 2 h late
  in.m = 0;
  EXPECT_FALSE(battplan::RunChargingOrder(in).valid);
}

TEST(ChargingOrder, FewerThanOneChargerIsRefused) {
  TempDir dir("order");
  Depot depot;
  depot.files["buses.txt"] = "Bus,BT,3\nB100\n";
  for (const auto& [name, text] : depot.files) testing_support::WriteFile(dir.str() + "/" + name, text);
  battplan::TProblem problem(dir.str());
  problem.SetTableMode(2);
  ASSERT_EQ(problem.Import({}), 0) << problem.ErrorMessage();
  std::string message;
  problem.Settings().m = 0;
  EXPECT_EQ(problem.PlanChargingOrder(&message), battplan::kNoChargers);
  EXPECT_TRUE(Has(message, "m=0")) << message;
  problem.Settings().m = 2;
  problem.Settings().npt = 5, problem.Settings().nit = 5;
  EXPECT_EQ(problem.PlanChargingOrder(&message), 0);
}

TEST(BatterySolve, ResultOfRelaxationOneIsFlagged) {
  // 60 kWh in a stop of one hour: from 20 to 80 kWh the curve needs 1.5 h, from 0 to 60 only
  // 0.9 h, below the battery's window.
  TempDir dir("relax1");
  Depot depot;
  depot.typCr = 8;
  depot.files["fbatteries.txt"] = "B100\n0,0.5\n0.5,2.5\n100,25\n0,37.5\n";
  depot.files["trips.txt"] = "Trip 1,T1,1.00,24.00\nR1\n";
  depot.files["febuses.txt"] = "EB1\n20\n100\n1\n-60\n";
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  ASSERT_EQ(problem->SolveAll(), 0);
  EXPECT_EQ(problem->Solved().best.solved.relax, battplan::kRelaxSlack);
  const std::string out = ReadFile(dir.str() + "/solution.out");
  EXPECT_TRUE(Has(out, "The result is taken from relaxation 1")) << out;
  // Slack 16.67 kWh: from 3.33 kWh the curve gives 60 kWh in the hour.
  EXPECT_TRUE(Has(out, "The daily penalty of the relaxation=1666")) << out;
  EXPECT_TRUE(Has(ReadFile(dir.str() + "/solution.json"), "\"relax\": 1"));
}

TEST(BatterySolve, ResultOfTheTripTimeAdjustmentReportsItsOwnPeriods) {
  // Two e-buses stand from 23.00 to 24.00 and need an hour each at one charger: the excess hour
  // moves both arrivals to 22.00, where the plain model is solved.
  TempDir dir("adjusted");
  Depot depot;
  depot.typCr = 8;
  depot.files["trips.txt"] = "Trip 1,T1,0.00,23.00\nR1\nTrip 2,T2,0.00,23.00\nR1\n";
  depot.files["fleet.txt"] = "E-bus 1,EB1,BT,1\nB100\nT1\nE-bus 2,EB2,BT,1\nB100\nT2\n";
  depot.files["febuses.txt"] = "EB1\n20\n100\n1\n-50\nEB2\n20\n100\n1\n-50\n";
  depot.files["fpower.txt"] = "24\n1\n6,22,24\n0.1,0.2,0.1\n50\n3650\n";
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  const std::vector<float> periods = problem->Tables().periods.t;
  ASSERT_EQ(problem->SolveAll(), 0);
  const battplan::TBestResult& best = problem->Solved().best;
  EXPECT_EQ(best.solved.relax, 0);
  EXPECT_EQ(best.solved.adjustedFrom, battplan::kRelaxExcess);
  ASSERT_TRUE(best.solved.periods);
  const std::vector<float>& own = best.solved.periods->t;
  EXPECT_TRUE(std::find(own.begin(), own.end(), 23.0f) == own.end());
  EXPECT_NEAR(best.solved.periods->arrivals[0], 22, 1e-3);
  EXPECT_EQ(problem->Tables().periods.t, periods);  // the problem's own periods are back
  EXPECT_FLOAT_EQ(problem->Tables().trips[0]->GetArrival(), 23);
  const std::string out = ReadFile(dir.str() + "/solution.out");
  EXPECT_TRUE(Has(out, "The trip times are moved by the excess charging time of relaxation 2")) << out;
  EXPECT_TRUE(Has(out, "SOC at departure at 0:00 = 100 SOC at arrival at 22:00 = 50\n")) << out;
  EXPECT_TRUE(Has(out, "in period [22:00,24:00]\n")) << out;
}
