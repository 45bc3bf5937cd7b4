// The reports' interval lines, the detailed print of a solution with the cycle-cost piece it
// stands on, and the debug prints of the chargers needed and of the periods.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battplan/reports/charging_intervals.h"
#include "battplan/model/vehicles.h"
#include "battplan/reports/detailed_print.h"
#include "battplan/solve/selected_piece.h"
#include "battplan/solve/solution_check.h"
#include "common/report/debug_log.h"
#include "common/table/station.h"
#include "example_dirs.h"
#include "solve_fixtures.h"

namespace fs = std::filesystem;
using batt_test::Depot;
using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The solution without the solver's round-off (its rows hold within 0.0001), so that the
// printed numbers are those of the plan.
std::vector<double> Rounded(const std::vector<double>& x) {
  std::vector<double> r;
  for (double v : x) r.push_back(std::round(v * 1000) / 1000 + 0.0);
  return r;
}

// What a writer puts into a stream, as text.
template <class Write>
std::string Printed(Write write) {
  std::FILE* f = std::tmpfile();
  write(f);
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// One e-bus that stands 16 h (16.00 to 8.00) and needs all of it: its trip 8.00-16.00 takes
// the battery from 100 to 20 kWh, and it charges 5 kWh an hour. The power is shared only
// outside the trip (one 50 kW charger then), so no charger time is left unused.
Depot FullDay() {
  Depot d;
  d.files["fbatteries.txt"] = "B100\n0\n16\n5\n20\n";
  d.files["febuses.txt"] = "EB1\n20\n100\n1\n-80\n";
  d.files["fpower.txt"] = "8,16,24\n1,0,1\n24\n0.1\n50\n3650\n";
  return d;
}

}  // namespace

TEST(IntervalLines, RunsOfPeriodsAsClockTimes) {
  struct Case {
    const char* what;
    std::vector<float> T;
    float shift;
    std::vector<double> values;
    bool split;
    const char* prefix;
    const char* lines;
    double full;  // hours of the runs of whole periods
  };
  const Case cases[] = {
      {"two full periods then a partial one", {0, 1, 2, 3, 4}, 0, {1, 1, 0.5, 0}, true, nullptr,
       "2:00 in period [0:00,2:00]\n0:30 in period [2:00,3:00]\n", 2},
      {"the same without the split flag: one run", {0, 1, 2, 3, 4}, 0, {1, 1, 0.5, 0}, false, nullptr,
       "2:30 in period [0:00,3:00]\n", 2.5},
      {"a partial period between full ones", {0, 1, 2, 3}, 0, {1, 0.25, 1}, true, nullptr,
       "1:00 in period [0:00,1:00]\n0:15 in period [1:00,2:00]\n1:00 in period [2:00,3:00]\n", 2},
      {"within 0.01 h of the period's length counts as full", {0, 1, 2}, 0, {0.995, 1}, true, nullptr,
       "2:00 in period [0:00,2:00]\n", 1.995},
      {"0.01 h (36 s) is not listed, 0.02 h is", {0, 6, 12, 24}, 0, {0.01, 0, 0.02}, true, nullptr,
       "0:01 in period [12:00,24:00]\n", 0},
      {"a day without unused time", {0, 8, 16, 24}, 0, {0, 0, 0}, false, "Unused charging time resource", "", 0},
      {"with the prefix of the unused time", {0, 8, 16, 24}, 0, {0, 1.5, 0}, false,
       "Unused charging time resource", "Unused charging time resource 1:30 in period [8:00,16:00]\n", 1.5},
      {"over midnight: clock times less 24 h", {0, 19, 20.5, 24}, 4.5, {0, 1.5, 3.5}, true, nullptr,
       "5:00 in period [23:30,4:30]\n", 5},
      {"after midnight only", {0, 19, 20.5, 24}, 4.5, {0, 0, 2}, true, nullptr, "2:00 in period [1:00,4:30]\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<battplan::ChargingInterval> intervals;
    double full = 0;
    const std::string text = Printed([&](std::FILE* f) {
      full = battplan::PrintChargingPeriods(f, c.values, c.T, c.shift, c.split, c.prefix, &intervals);
    });
    EXPECT_EQ(text, c.lines);
    EXPECT_NEAR(full, c.full, 1e-6);
    // The intervals are what the lines say, and nothing is left out of them.
    EXPECT_EQ(intervals.size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_EQ(battplan::ChargingIntervals(c.values, c.T, c.shift, c.split).size(), intervals.size());
  }
  // PrintPeriod itself leaves out a short interval and says so.
  EXPECT_FALSE(battplan::PrintPeriod(nullptr, {0.0166f, 1, 2, false}, nullptr));
  EXPECT_TRUE(battplan::PrintPeriod(nullptr, {0.0167f, 1, 2, false}, nullptr));
}

TEST(SelectedPiece, ThePieceWhoseSelectorIsOne) {
  // Two pieces: 1e-4 + 2e-6 x on [0, 50], -1e-4 + 6e-6 x on [50, 100].
  const battplan::TLinearPieceWiseFunction two(std::vector<float>{0, 50}, std::vector<float>{50, 100},
                                               std::vector<float>{2e-6f, 6e-6f}, std::vector<float>{1e-4f, -1e-4f});
  const battplan::TLinearPieceWiseFunction one(std::vector<float>{0}, std::vector<float>{100}, std::vector<float>{4e-6f},
                                               std::vector<float>{1e-4f});
  struct Case {
    const char* what;
    const battplan::TLinearPieceWiseFunction* f;
    std::vector<double> x;  // columns 0, 1: other; selectors from 2 (z0 z1 w0 w1); argument 6
    int piece;
    float slope, intercept;
    double z, w;
  };
  const Case cases[] = {
      {"second piece", &two, {9, 9, 0, 80, 0, 1, 80}, 1, 6e-6f, -1e-4f, 80, 1},
      {"first piece, a binary a little below 1", {&two}, {9, 9, 30, 0, 0.9999999, 0, 30}, 0, 2e-6f, 1e-4f, 30,
       0.9999999},
      {"no selector at 1", &two, {9, 9, 0, 0, 0, 0, 0}, -1, 0, 0, 0, 0},
      {"one piece: the argument itself", &one, {9, 9, 0, 0, 0, 0, 42}, 0, 4e-6f, 1e-4f, 42, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const battplan::SelectedPieceOf s = battplan::SelectedPiece(*c.f, c.x, 2, 6);
    EXPECT_EQ(s.piece, c.piece);
    EXPECT_EQ(s.slope, c.slope);
    EXPECT_EQ(s.intercept, c.intercept);
    EXPECT_EQ(s.z, c.z);
    EXPECT_EQ(s.w, c.w);
  }
}

TEST(BatteryResults, ADayWithoutUnusedTimeAndWholeNumbersWithPrecZero) {
  TempDir dir("fullday");
  auto problem = FullDay().Import(dir.str());
  ASSERT_TRUE(problem);
  problem->Settings().prec = 0;
  ASSERT_EQ(problem->SolveAll(), 0);
  const std::string out = ReadFile(dir.str() + "/solution.out");
  EXPECT_FALSE(Has(out, "Unused charging time resource ")) << out;
  // Energy 16 h x 50 kW x 0.1 = 80; one charger 100, the power level 10; the battery
  // 1000 x (1e-4 + 4e-6 x 80) = 0.42; with prec 0 every cost is a whole number.
  for (const char* line :
       {"Total charging time=16:00\n", "Bus is charged:\n8:00 in period [0:00,8:00]\n8:00 in period [16:00,24:00]\n\n",
        "\nTotal unused daily charging time resource 0:00\n", "The share of the unused daily resource of charging time 0\n",
        "Daily cost of battery=0\n", "The daily cost of batteries=0\n", "The daily cost of energy=80\n",
        "The daily cost of stations=100\n", "The daily infrastructure cost=10\n", "The total daily cost=190\n"}) {
    EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
  }
  const auto json = nlohmann::json::parse(ReadFile(dir.str() + "/solution.json"));
  EXPECT_EQ(json["UR"]["ttu"], "0:00");
  for (const char* key : {"tu_i", "ts_i", "tf_i"}) EXPECT_TRUE(json["UR"][key].empty()) << key;
  EXPECT_EQ(json["UR"]["cst"], 190);
  EXPECT_EQ(json["UR"]["cst_bat"], 0);
}

TEST(DetailedPrint, EveryBlockOfTheBestSolution) {
  TempDir dir("printx");
  Depot depot = FullDay();
  depot.files["fcbatteries.txt"] = "B100\n0,50,100\n10000,5000,2000\n";  // 1/cycles in two pieces
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  ASSERT_EQ(problem->SolveAll(), 0);
  battplan::ModelSolution best = battplan::BestSolution(*problem);
  const std::vector<double> x = Rounded(problem->Solved().best.solved.x);
  best.x = x;
  std::string text;
  problem->WithBestInPlace([&] {
    text = Printed([&](std::FILE* f) { EXPECT_EQ(battplan::PrintX(*problem, f, "", best), 0); });
  });
  // The periods [0,8] [8,16] [16,24]; the e-bus charges 8 h before and 8 h after its trip.
  // The cycle cost at a mean depth of 80 kWh stands on the second piece, 1/cycles =
  // -1e-4 + 6e-6 x 80 = 3.8e-4 (2631.58 cycles), weighted by 365,000 x 1 / 365 = 1000.
  const std::string expected =
      "K=1\n"
      "ti\n8 16 24 \n"
      "ki\n1 0 1 \n"
      "tei\n24 \n"
      "cei\n0.1 \n"
      "Ti\n0 8 16 24 \n"
      "K_Pi\n1 0 1 \n"
      "C_Ei\n0.1 0.1 0.1 \n"
      "\nSolution\n\n"
      "x (delta)\n8 0 8 0 \n"
      "\nE-bus=<E-bus 1>\n"
      "s (kWt) 100 20 \n"
      "u1 (hours) 0 \n"
      "u1 (min) 0 \n"
      "u2 (hours) 16 \n"
      "u2 (min) 960 \n"
      "smax-s (kWt) 0 80 \n"
      "(smax-s)/smax (%) 0 80 \n"
      "u (hours) 16 \n"
      "u (min) 960 \n"
      "Charging time (sum of u) for e-bus=16 (hours)\n"
      "Charging time (sum of u) for e-bus=960 (min)\n"
      "delta (hours)\n8 0 8 0 \n"
      "delta (min)\n480 0 480 0 \n"
      "ind_dep_ebus 1 \n"
      "ind_arv_ebus 2 \n"
      "Charging time (sum of delta) for e-bus=16 (hours)\n"
      "Charging time (sum of delta) for e-bus=960 (min)\n"
      "Koefficients of approximaton = 6e-06 -0.0001\n"
      "Koefficients of objective function = 0.006 -0.1\n"
      "Variables = 80 1\n"
      "Value of the objective = 0.38\n"
      "Number of cycles from table = 2631.58 row=1\n"
      "cstb=365000 Nc=1 nc=2631.58 cstb*Nc/nc=138.7\n"
      "\nTotal charging time (sum of u)=16 (hours)\n"
      "Total charging time (sum of u)=960 (min)\n"
      "Total charging time=16 (hours)\n"
      "Total charging time (sum of delta)=960 (min)\n"
      "The objective=80.38\n";
  EXPECT_EQ(text, expected);
}

TEST(DetailedPrint, IntoANumberedFileOfTheCurrentDirectory) {
  TempDir dir("printx_file");
  auto problem = FullDay().Import(dir.str());
  ASSERT_TRUE(problem);
  // Nothing solved yet: no model to print.
  EXPECT_EQ(battplan::PrintX(*problem, nullptr, "x.out", battplan::LastSolve(*problem), 3), -1);
  ASSERT_EQ(problem->SolveAll(), 0);
  const fs::path old = fs::current_path();
  fs::current_path(dir.str());
  const int rc = battplan::PrintX(*problem, nullptr, "x.out", battplan::LastSolve(*problem), 3);
  const int unnumbered = battplan::PrintX(*problem, nullptr, "plain.out", battplan::LastSolve(*problem));
  fs::current_path(old);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(unnumbered, 0);
  const std::string text = ReadFile(dir.str() + "/x3.out");
  // The last solve was at one charger; its print is the same as that of the stream.
  EXPECT_EQ(text.rfind("K=1\nti\n", 0), 0u) << text;
  EXPECT_TRUE(Has(text, "\nE-bus=<E-bus 1>\n")) << text;
  EXPECT_EQ(ReadFile(dir.str() + "/plain.out"), text);
  // A file that cannot be created.
  EXPECT_EQ(battplan::PrintX(*problem, nullptr, dir.str() + "/no/such/dir/x.out", battplan::LastSolve(*problem)), -1);
}

TEST(ChargersNeeded, PrintsEachPeriodWithItsDeltaColumn) {
  TempDir dir("chargers");
  auto problem = FullDay().Import(dir.str());
  ASSERT_TRUE(problem);
  ASSERT_EQ(problem->SolveAll(), 0);
  const battplan::TBestResult& best = problem->Solved().best;
  const std::vector<double> x = Rounded(best.solved.x);
  int k = 0;
  std::string text;
  problem->WithBestInPlace([&] {
    text = Printed([&](std::FILE* f) {
      k = battplan::ChargersNeeded(best.solved.model->layout, problem->Tables(), x, 3, f);
    });
  });
  EXPECT_EQ(k, 1);
  EXPECT_EQ(text,
            "Total charging time=8 Available charging time=8\nd_col 8 \n"
            "Total charging time=0 Available charging time=0\nd_col 0 \n"
            "Total charging time=8 Available charging time=8\nd_col 8 \n");
}

TEST(BatterySolve, PeriodDumpHoldsEachEBusRow) {
  // Two e-buses: the second drives 16.00-22.00. Periods [0,8] [8,16] [16,22] [22,24].
  TempDir dir("dump");
  Depot depot = FullDay();
  depot.files["trips.txt"] = "Trip 1,T1,8.00,16.00\nR1\nTrip 2,T2,16.00,22.00\nR1\n";
  depot.files["fleet.txt"] = "E-bus 1,EB1,BT,1\nB100\nT1\nE-bus 2,EB2,BT,1\nB100\nT2\n";
  depot.files["febuses.txt"] = "EB1\n20\n100\n1\n-80\nEB2\n20\n100\n1\n-10\n";
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  problem->Settings().wrt = 0x2000 | 0x400;  // the dumps, and only the count of the variants
  const std::string log = dir.str() + "/debug.out";
  ASSERT_TRUE(common::OpenDebugLog(log));
  problem->SolveAll();
  common::CloseDebugLog();
  const std::string text = ReadFile(log);
  EXPECT_TRUE(Has(text, "K_Pi 1 0 1 1 \nind_ti_ebus\n0 1 2 0 \n0 0 1 2 \n")) << text;
}

TEST(DetailedPrint, OfTheExamplePlanAgreesWithItsReport) {
  // The example with each e-bus carrying the battery that its plan chooses (one variant to
  // solve instead of eight per station type).
  TempDir dir("printx_example");
  batt_test::CopyExample(dir);
  testing_support::WriteFile(dir.str() + "/modfleet.txt", "EB1\nB200\nEB2\nB400\nEB3\nB300\n");
  auto problem = std::make_unique<battplan::TProblem>(dir.str());
  ASSERT_EQ(problem->Import({}), 0) << problem->ErrorMessage();
  std::string message;
  ASSERT_EQ(problem->ImportModFleet(',', &message), 0) << message;
  problem->Settings().wrt = 0;
  ASSERT_EQ(problem->SolveAll(), 0);
  // Chargers per period of another station type, as a later solve would leave them.
  problem->FormKPi(1, 0);
  std::string text;
  problem->WithBestInPlace([&] {
    text = Printed([&](std::FILE* f) { EXPECT_EQ(battplan::PrintX(*problem, f, "", battplan::BestSolution(*problem)), 0); });
  });
  const std::string out = ReadFile(dir.str() + "/solution.out");
  auto numbers = [](const std::string& line) {
    std::vector<double> v;
    std::istringstream in(line);
    for (double d; in >> d;) v.push_back(d);
    return v;
  };
  // The line after `key` (up to its end) from `at` on; its position goes to `at`.
  auto after = [](const std::string& t, const std::string& key, size_t& at) {
    at = t.find(key, at);
    if (at == std::string::npos) return std::string();
    at += key.size();
    return t.substr(at, t.find('\n', at) - at);
  };
  size_t o = 0, x = 0;
  EXPECT_EQ(after(text, "K=", x), after(out, "Number of stations=", o));
  const battplan::BatteryTables& tables = problem->Tables();
  // The chargers per period are those of the best station type and power level, whatever the
  // problem held before.
  const battplan::TBestResult& best = problem->Solved().best;
  const size_t kPi = text.find("K_Pi\n") + 5;
  const std::vector<double> chargers = numbers(text.substr(kPi, text.find("C_Ei\n") - kPi));
  ASSERT_EQ(chargers.size(), tables.periods.sPi.size());
  for (size_t k = 0; k < chargers.size(); ++k) {
    EXPECT_EQ(chargers[k], std::floor(tables.periods.sPi[k] * tables.levels.ends[static_cast<size_t>(best.level)] /
                                      problem->Stations()[static_cast<size_t>(best.station)]->GetPower()))
        << k;
  }
  for (const auto& e : tables.ebuses) {
    SCOPED_TRACE(e->GetName());
    after(text, "\nE-bus=<" + e->GetName() + ">\n", x);
    after(out, "\nE-bus <" + e->GetName() + ">\n", o);
    // The battery of the report: the SOC window of the print is its own.
    const std::string battery = after(out, "Battery <", o);
    float smax = 0;
    for (const auto& b : tables.batteries)
      if (b->GetName() + ">" == battery) smax = b->GetSmax();
    ASSERT_GT(smax, 0) << battery;
    const std::vector<double> soc = numbers(after(text, "s (kWt)", x));
    size_t y = x;
    const std::vector<double> rest = numbers(after(text, "smax-s (kWt)", y));
    ASSERT_EQ(soc.size(), 2 * e->GetTrips().size());
    ASSERT_EQ(rest.size(), soc.size());
    for (size_t j = 0; j < soc.size(); ++j) {
      EXPECT_NEAR(soc[j] + rest[j], smax, 1e-3) << j;
      // "SOC at departure at 5:30 = 170 SOC at arrival at 7:10 = 132", rounded to 2 decimals.
      const std::string value = after(out, j % 2 ? "SOC at arrival at " : "SOC at departure at ", o);
      EXPECT_NEAR(soc[j], std::stod(value.substr(value.find("= ") + 2)), 0.0051) << j;
    }
    const double u = std::stod(after(text, "Charging time (sum of u) for e-bus=", x));
    EXPECT_EQ(battplan::FormatTime(static_cast<float>(u), false), after(out, "Total charging time=", o));
  }
  // The objective of the print is the report's batteries and energy.
  o = 0, x = 0;
  const double objective = std::stod(after(text, "The objective=", x));
  EXPECT_NEAR(objective, std::stod(after(out, "The daily cost of batteries=", o)) +
                             std::stod(after(out, "The daily cost of energy=", o)), 0.011);
}
