#pragma once
// Depots of any size in the proportions of examples/battery: its two charging-station types,
// three batteries, two bus types and three routes, its tariff and power grids, and its three
// e-buses replicated (e-bus i copies example e-bus i mod 3, with trips of its own at the same
// times). "modfleet.txt" fixes every e-bus to one battery that charges at both station types,
// so a solve restricted by it (typ_pr 7) has one variant per station type and power level.
// The power levels (and their costs) grow with the fleet: f = n / 4 times the example's.
#include <filesystem>
#include <map>
#include <string>

#include "common/text/sprintf.h"
#include "platform/files.h"

namespace battplan_bench {

struct EBusTemplate {
  const char* type;       // bus type
  const char* batteries;  // the batteries it may carry
  const char* fixed;      // the one that "modfleet.txt" keeps
  const char* times[4][2];
  const char* route;
  const char* discharge;  // rows of the discharge functions: per listed battery, per trip
};

inline std::string RepeatRows(const char* rows, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += rows;
  return text;
}

inline const EBusTemplate* Templates() {
  static const std::string solo = RepeatRows("30\n180\n1\n-38\n", 4) + RepeatRows("45\n270\n1\n-38\n", 4);
  static const std::string art = RepeatRows("45,150\n150,270\n1.1,1\n-80,-65\n", 4) +
                                 RepeatRows("60,200\n200,360\n1.1,1\n-85,-65\n", 4);
  static const std::string third = std::string("30\n180\n1\n-55\n30\n180\n1\n-160\n30\n180\n1\n-60\n30\n180\n1\n-50\n") +
                                   "45\n270\n1\n-55\n45\n270\n1\n-160\n45\n270\n1\n-60\n45\n270\n1\n-50\n";
  static const EBusTemplate t[3] = {
      {"SOLO", "B200,B300", "B200", {{"5.30", "7.10"}, {"7.40", "9.20"}, {"15.00", "16.40"}, {"17.10", "18.50"}}, "R5",
       solo.c_str()},
      {"ART", "B300,B400", "B300", {{"6.00", "8.30"}, {"8.30", "11.00"}, {"16.00", "18.30"}, {"19.00", "21.30"}}, "R12",
       art.c_str()},
      {"SOLO", "B200,B300", "B300", {{"6.15", "9.05"}, {"12.00", "14.50"}, {"17.30", "20.20"}, {"21.00", "23.30"}}, "R31",
       third.c_str()},
  };
  return t;
}

// The eleven tables of a depot of `n` e-buses (n >= 1), by file name.
inline std::map<std::string, std::string> DepotTables(int n) {
  using common::AppendSprintf;
  std::map<std::string, std::string> f;
  f["stations.txt"] =
      "//Full name,Short name,Nominal power,Capital cost,Operating cost\n"
      "Depot plug-in charger 50 kW,DC50,50,30000,1500\nFast depot charger 150 kW,FC150,150,90000,4000\n";
  f["batteries.txt"] =
      "//Full name,Short name,smin,smax,cost\n//stations\n//rates\n"
      "Battery 200 kWh,B200,30,180,40000\nDC50,FC150\n50,150\n"
      "Battery 300 kWh,B300,45,270,58000\nDC50,FC150\n50,150\n"
      "Battery 400 kWh,B400,60,360,75000\nDC50\n50\n";
  f["fbatteries.txt"] =
      "// Short name of battery, then 4 rows per charging function\n"
      "B200\n0,3\n3,4\n50,20\n20,110\n0,1\n1,1.5\n150,40\n20,130\n"
      "B300\n0,4.5\n4.5,5.5\n50,20\n30,165\n0,1.5\n1.5,2.5\n150,20\n30,225\n"
      "B400\n0,6,6.5\n6,6.5,7\n50,30,20\n40,160,225\n";
  f["fcbatteries.txt"] =
      "// Short name of battery, then its cost function\n"
      "B200\n20,50,80,100\n12000,6000,3500,2500\nB300\n20,50,80,100\n12000,6000,3500,2500\n"
      "B400\n25,50,100\n10000,6500,3000\n";
  f["buses.txt"] = "//Full name,Short name\n//batteries\nSolo bus 12 m,SOLO\nB200,B300\nArticulated bus 18 m,ART\nB300,B400\n";
  f["routes.txt"] = "//Full name,short name,length\nRoute 5,R5,18.5\nRoute 12,R12,24\nRoute 31,R31,31.2\n";
  const double scale = n / 4.0;
  f["fpower.txt"] = common::Sprintf(
      "// power grid, tariff grid, power levels and their costs\n7,17,21,24\n1,0.8,0.5,1\n6,22,24\n0.08,0.16,0.08\n"
      "%.9g,%.9g,%.9g\n%.9g,%.9g,%.9g\n",
      100 * scale, 200 * scale, 300 * scale, 5000 * scale, 9000 * scale, 12500 * scale);
  std::string& trips = f["trips.txt"];
  std::string& fleet = f["fleet.txt"];
  std::string& discharge = f["febuses.txt"];
  std::string& modfleet = f["modfleet.txt"];
  trips = "//Full name,short name,departure time,arrival time\n//routes\n";
  fleet = "//Full name,Short name,bus type,cycles\n//batteries\n//trips\n";
  discharge = "// Short name of e-bus, then 4 rows per battery and trip\n";
  modfleet = "// each record - 2 rows: short name of e-bus; short names of its batteries\n";
  for (int i = 0; i < n; ++i) {
    const EBusTemplate& t = Templates()[i % 3];
    AppendSprintf(fleet, "E-bus %d,EB%d,%s,1\n%s\n", i + 1, i + 1, t.type, t.batteries);
    for (int j = 0; j < 4; ++j) {
      AppendSprintf(trips, "Trip %d/%d,T%d_%d,%s,%s\n%s\n", i + 1, j + 1, i + 1, j + 1, t.times[j][0], t.times[j][1],
                    t.route);
      AppendSprintf(fleet, j ? ",T%d_%d" : "T%d_%d", i + 1, j + 1);
    }
    fleet += '\n';
    AppendSprintf(discharge, "EB%d\n%s", i + 1, t.discharge);
    AppendSprintf(modfleet, "EB%d\n%s\n", i + 1, t.fixed);
  }
  return f;
}

inline void WriteDepot(const std::filesystem::path& dir, int n) {
  std::filesystem::create_directories(dir);
  for (const auto& [name, text] : DepotTables(n)) {
    auto file = platform::OpenFile((dir / name).string(), "w");
    std::fwrite(text.data(), 1, text.size(), file.get());
  }
}

}  // namespace battplan_bench
