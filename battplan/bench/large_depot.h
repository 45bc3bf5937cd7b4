#pragma once
// A generated large depot for the battery benchmarks and tests: 3 charging-station types,
// 8 battery types (4 per bus type), 2 bus types, 30 routes and 300 e-buses of 12 trips each
// (3,600 trips), written as the ten text tables with "modfleet.txt". "febuses.txt" holds
// 300 x (1 + 4 x 12 x 4) = 57,900 data rows.
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/text/sprintf.h"
#include "platform/files.h"

namespace battplan_bench {

using common::AppendSprintf;

inline constexpr int kStationTypes = 3;
inline constexpr int kBatteryTypes = 8;
inline constexpr int kBatteriesPerBus = 4;
inline constexpr int kBusTypes = kBatteryTypes / kBatteriesPerBus;
inline constexpr int kRoutes = 30;
inline constexpr int kEBuses = 300;
inline constexpr int kTripsPerBus = 12;

inline const char* const kTextTables[] = {"stations.txt", "batteries.txt", "fbatteries.txt", "buses.txt",
                                          "routes.txt",   "trips.txt",     "fleet.txt",      "febuses.txt",
                                          "fcbatteries.txt", "fpower.txt"};

inline constexpr float kStationPower[kStationTypes] = {50, 150, 300};
inline const char* const kStationNames[kStationTypes] = {"DC50", "FC150", "HP300"};

// Battery b holds 200 + 40 b kWh; its SOC window is 15 % to 90 % of it.
inline float Capacity(int battery) { return 200.0f + 40.0f * static_cast<float>(battery); }
inline float Smin(int battery) { return 0.15f * Capacity(battery); }
inline float Smax(int battery) { return 0.9f * Capacity(battery); }
// Route r is 12 + r km long; an e-bus uses 1.1 kWh a km.
inline float RouteLength(int route) { return 12.0f + static_cast<float>(route); }
// Minutes of the day of trip i of e-bus j: departures 80 minutes apart, each trip 60 minutes.
inline int DepartureMinute(int ebus, int trip) { return 5 * 60 + (ebus % 30) * 2 + trip * 80; }
inline int RouteOf(int ebus, int trip) { return (ebus + trip) % kRoutes; }

inline void Write(const std::filesystem::path& dir, const char* name, const std::string& text) {
  auto file = platform::OpenFile((dir / name).string(), "w");
  std::fwrite(text.data(), 1, text.size(), file.get());
}

inline std::string HhMm(int minutes) { return common::Sprintf("%d.%02d", minutes / 60, minutes % 60); }

// "modfleet.txt": every e-bus keeps the first two batteries of its bus type.
inline std::string ModFleetText() {
  std::string text = "// each record - 2 rows: short name of e-bus; short names of its batteries\n";
  for (int j = 0; j < kEBuses; ++j) {
    const int first = (j % kBusTypes) * kBatteriesPerBus;
    AppendSprintf(text, "EB%d\nB%d,B%d\n", j, first, first + 1);
  }
  return text;
}

inline void GenerateDepot(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::string text = "//Full name,Short name,Nominal power,Capital cost,Operating cost\n";
  for (int s = 0; s < kStationTypes; ++s) {
    AppendSprintf(text, "Charger %g kW,%s,%g,%g,%g\n", kStationPower[s], kStationNames[s], kStationPower[s],
                  600.0f * kStationPower[s], 30.0f * kStationPower[s]);
  }
  Write(dir, "stations.txt", text);

  std::string batteries = "//Full name,Short name,smin,smax,cost\n//stations\n//rates\n";
  std::string charging = "// Short name of battery, then 4 rows per charging function\n";
  std::string cycles = "// Short name of battery\n// p\n// f\n";
  for (int b = 0; b < kBatteryTypes; ++b) {
    const float c = Capacity(b);
    AppendSprintf(batteries, "Battery %g kWh,B%d,%g,%g,%g\nDC50,FC150,HP300\n50,150,300\n", c, b, Smin(b),
                  Smax(b), 190.0f * c);
    // Fast from 10 % to 80 % of the capacity, then tapering to 95 %.
    AppendSprintf(charging, "B%d\n", b);
    for (float p : kStationPower) {
      const float t1 = 0.7f * c / p, t2 = t1 + 0.375f * c / p;
      AppendSprintf(charging, "0,%.9g\n%.9g,%.9g\n%.9g,%.9g\n%.9g,%.9g\n", t1, t1, t2, p, 0.4f * p, 0.1f * c,
                    0.8f * c - 0.4f * p * t1);
    }
    AppendSprintf(cycles, "B%d\n20,50,80,100\n12000,6000,3500,2500\n", b);
  }
  Write(dir, "batteries.txt", batteries);
  Write(dir, "fbatteries.txt", charging);
  Write(dir, "fcbatteries.txt", cycles);

  std::string buses = "//Full name,Short name\n//batteries\n";
  for (int t = 0; t < kBusTypes; ++t) {
    AppendSprintf(buses, "Bus type %d,BT%d\n", t, t);
    for (int k = 0; k < kBatteriesPerBus; ++k)
      AppendSprintf(buses, k == 0 ? "B%d" : ",B%d", t * kBatteriesPerBus + k);
    buses += '\n';
  }
  Write(dir, "buses.txt", buses);

  std::string routes = "//Full name,short name,length\n";
  for (int r = 0; r < kRoutes; ++r) AppendSprintf(routes, "Route %d,R%d,%g\n", r, r, RouteLength(r));
  Write(dir, "routes.txt", routes);

  std::string trips = "//Full name,short name,departure time,arrival time\n//routes\n";
  std::string fleet = "//Full name,Short name,bus type,cycles\n//batteries\n//trips\n";
  std::string discharge = "// Short name of e-bus, then 4 rows per battery and trip\n";
  for (int j = 0; j < kEBuses; ++j) {
    const int type = j % kBusTypes;
    AppendSprintf(fleet, "E-bus %d,EB%d,BT%d,1\n", j, j, type);
    for (int k = 0; k < kBatteriesPerBus; ++k)
      AppendSprintf(fleet, k == 0 ? "B%d" : ",B%d", type * kBatteriesPerBus + k);
    fleet += '\n';
    AppendSprintf(discharge, "EB%d\n", j);
    for (int i = 0; i < kTripsPerBus; ++i) {
      const int start = DepartureMinute(j, i);
      AppendSprintf(trips, "Trip %d/%d,T%d_%d,%s,%s\nR%d\n", j, i, j, i, HhMm(start).c_str(),
                    HhMm(start + 60).c_str(), RouteOf(j, i));
      AppendSprintf(fleet, i == 0 ? "T%d_%d" : ",T%d_%d", j, i);
    }
    fleet += '\n';
    // Two pieces per trip: the whole use below the middle of the window, slightly less above.
    for (int k = 0; k < kBatteriesPerBus; ++k) {
      const int b = type * kBatteriesPerBus + k;
      const float lo = Smin(b), hi = Smax(b), mid = 0.5f * (lo + hi);
      for (int i = 0; i < kTripsPerBus; ++i) {
        const float use = 1.1f * RouteLength(RouteOf(j, i));
        AppendSprintf(discharge, "%.9g,%.9g\n%.9g,%.9g\n1,0.98\n%.9g,%.9g\n", lo, mid, mid, hi, -use,
                      0.02f * mid - use);
      }
    }
  }
  Write(dir, "trips.txt", trips);
  Write(dir, "fleet.txt", fleet);
  Write(dir, "febuses.txt", discharge);
  Write(dir, "fpower.txt",
        "// power grid, tariff grid, power levels\n7,17,21,24\n1,0.8,0.5,1\n6,22,24\n0.08,0.16,0.08\n"
        "600,1200,1800\n30000,54000,75000\n");
  Write(dir, "modfleet.txt", ModFleetText());
}

}  // namespace battplan_bench
