#pragma once
// Small depots written from their trips, for tests of the periods and of large fleets.
#include <string>
#include <utility>
#include <vector>

#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

namespace batt_test {

using Trips = std::vector<std::pair<std::string, std::string>>;  // departure, arrival (hh.mm)

// The default grids: power shares ending at 7, 17, 21, 24; night/day tariffs ending at 6, 22, 24.
inline constexpr const char* kDefaultGrids = "7,17,21,24\n1,0.8,0.5,1\n6,22,24\n0.08,0.16,0.08\n";

// A depot of one 22 kW charger type, one battery, one bus type and one route; each e-bus
// drives its trips; the power grid and tariff rows are given, the power level is 100 kW.
inline void WriteDepot(const std::string& dir, const std::vector<Trips>& ebuses, const std::string& grids) {
  auto put = [&](const char* name, const std::string& text) { testing_support::WriteFile(dir + "/" + name, text); };
  put("stations.txt", "Charger 22 kW,DC22,22,10000,500\n");
  put("batteries.txt", "Battery 200 kWh,B1,30,180,40000\nDC22\n22\n");
  put("fbatteries.txt", "B1\n0\n10\n22\n10\n");
  put("fcbatteries.txt", "B1\n20,100\n10000,2500\n");
  put("buses.txt", "Bus,BT\nB1\n");
  put("routes.txt", "Route,R1,20\n");
  put("fpower.txt", grids + "100\n5000\n");
  std::string trips, fleet, febuses;
  int n = 0;
  for (size_t j = 0; j < ebuses.size(); ++j) {
    const int e = static_cast<int>(j);
    common::AppendSprintf(fleet, "E-bus %d,EB%d,BT,1\nB1\n", e, e);
    common::AppendSprintf(febuses, "EB%d\n", e);
    for (size_t i = 0; i < ebuses[j].size(); ++i, ++n) {
      common::AppendSprintf(trips, "Trip T%d,T%d,%s,%s\nR1\n", n, n, ebuses[j][i].first.c_str(),
                            ebuses[j][i].second.c_str());
      common::AppendSprintf(fleet, i ? ",T%d" : "T%d", n);
      febuses += "30\n180\n1\n-20\n";
    }
    fleet += "\n";
  }
  put("trips.txt", trips);
  put("fleet.txt", fleet);
  put("febuses.txt", febuses);
}

}  // namespace batt_test
