#pragma once
// Small depots for the solve: the table texts of a depot, written into a test directory and
// imported into a problem.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "battplan/problem/problem.h"
#include "common/testing/test_dir.h"

namespace batt_test {

// The hand-computed depot: one e-bus with one trip 8.00-16.00 that uses 50 kWh, a battery of
// [20, 100] kWh that charges at 50 kW along SOC = 50 t, one 50 kW charger type (36,500 a year
// with nothing to run: 100 a day), one power level of 100 kW (3,650 a year: 10 a day), night
// tariff 0.1 before 6 and after 22, day tariff 0.2. The cycle cost 1/cycles runs from 1/10000
// at no depth to 1/2000 at 100 kWh, and the battery costs 365,000 for one cycle a day.
struct Depot {
  std::map<std::string, std::string> files = {
      {"stations.txt", "Charger 50 kW,DC50,50,36500,0\n"},
      {"batteries.txt", "Battery 100 kWh,B100,20,100,365000\nDC50\n50\n"},
      {"fbatteries.txt", "B100\n0\n2\n50\n0\n"},
      {"fcbatteries.txt", "B100\n0,100\n10000,2000\n"},
      {"buses.txt", "Bus,BT\nB100\n"},
      {"routes.txt", "Route,R1,20\n"},
      {"trips.txt", "Trip 1,T1,8.00,16.00\nR1\n"},
      {"fleet.txt", "E-bus 1,EB1,BT,1\nB100\nT1\n"},
      {"febuses.txt", "EB1\n20\n100\n1\n-50\n"},
      {"fpower.txt", "24\n1\n6,22,24\n0.1,0.2,0.1\n100\n3650\n"},
  };
  int typCr = 24;

  std::unique_ptr<battplan::TProblem> Import(const std::string& dir) const {
    for (const auto& [name, text] : files) testing_support::WriteFile(dir + "/" + name, text);
    auto problem = std::make_unique<battplan::TProblem>(dir);
    battplan::ImportOptions options;
    options.typ_cr = typCr;
    const int rc = problem->Import(options);
    EXPECT_EQ(rc, 0) << problem->ErrorMessage();
    if (rc != 0) return nullptr;
    problem->Settings().typ_cr = typCr;
    problem->Settings().wrt = 0;
    return problem;
  }
};

}  // namespace batt_test
