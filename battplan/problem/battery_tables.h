#pragma once
// The tables of a depot as its elements and the charging model read them: the element lists
// with their name indexes, the grids of "fpower.txt", the charging periods formed from them
// and the restrictions of a solve. The problem owns one and fills it; everything else sees it
// as `const BatteryTables&`.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "battplan/model/battery.h"
#include "battplan/model/ebus.h"
#include "battplan/model/vehicles.h"
#include "common/table/name_checks.h"
#include "common/table/name_index.h"

namespace common {
class TStation;
}

namespace battplan {

// A grid of the day: the end points of its periods (hours) with one value per period; for the
// power levels the levels (kW) with their yearly costs.
struct Grid {
  std::vector<float> ends;
  std::vector<float> values;
};

// A trip time as a time of the planning day that starts at `shift`. A time a rounding error
// away from the day's end (shift + 24 in hh.mm, say 28.30 after 4.30) is the day's end 24, so
// that it never makes a period of nearly no length before it.
inline constexpr float kDayEndTolerance = 1e-4f;
inline float PlanningDayTime(float time, float shift) {
  const float t = time - shift;
  return t != 24.0f && t > 24.0f - kDayEndTolerance && t < 24.0f + kDayEndTolerance ? 24.0f : t;
}

// The charging periods of the planning day (FormTi, FormKPi): K periods between the bounds T.
struct ChargingPeriods {
  std::vector<float> t;            // T[0..K]: the period bounds, hours from the start of the planning day
  float shift = 0;                 // shift: the start of the planning day, clock hours
  std::vector<float> sPi;          // S_Pi[0..K-1]: the share of the connection power usable in the period (0..1)
  std::vector<float> cEi;          // C_Ei[0..K-1]: the energy tariff of the period, cost per kWh
  std::vector<int32_t> kPi;        // K_Pi[0..K-1]: the chargers that the power level feeds in the period
  std::vector<int32_t> indTiEbus;  // ind_ti_ebus: e-buses x K; 1 at a departure period, 2 at an arrival period

  int Count() const { return t.empty() ? 0 : static_cast<int>(t.size()) - 1; }  // K
};

// What a solve is restricted to (SelectBatteries, SelectEBus, SelectBattery, ImportModFleet).
struct BatteryRestrictions {
  std::vector<int32_t> selection;  // batteries offered to every e-bus, in this order (empty: all)
  int selectedEBus = -1;           // the e-bus that carries only `selectedBattery`
  int selectedBattery = -1;
  std::vector<uint8_t> modified;   // one flag per e-bus: its batteries come from "modfleet.txt"

  bool IsModified(int ebus) const {
    return ebus >= 0 && static_cast<size_t>(ebus) < modified.size() && modified[static_cast<size_t>(ebus)] != 0;
  }
};

struct BatteryTables {
  using StationList = std::vector<std::unique_ptr<common::TStation>>;

  // The charging-station types and their short names: read and kept by the problem's common
  // part, which sets these two.
  const StationList* stations = nullptr;
  const common::NameIndex* stationNames = nullptr;

  std::vector<std::unique_ptr<TBattery>> batteries;
  std::vector<std::unique_ptr<TBus>> buses;
  std::vector<std::unique_ptr<TEBus>> ebuses;
  std::vector<std::unique_ptr<TRoute>> routes;
  std::vector<std::unique_ptr<TTrip>> trips;
  common::NameIndexes batteryNames, busNames, routeNames, tripNames, ebusNames;

  Grid power, tariff, levels;  // "fpower.txt": power shares, tariffs, power levels (kW) with their yearly costs

  bool row = false;   // the import's `row` switch, recorded
  bool hour = false;  // trip times in hours instead of hh.mm
  int tableMode = 1;  // 1; 2 for the charging-order problem (bus types with their charging time)

  ChargingPeriods periods;
  BatteryRestrictions restrictions;

  const StationList& Stations() const { return *stations; }
  int StationCount() const { return static_cast<int>(stations->size()); }
  int BatteryCount() const { return static_cast<int>(batteries.size()); }
  int EBusCount() const { return static_cast<int>(ebuses.size()); }
  int TripCount() const { return static_cast<int>(trips.size()); }

  // Look-ups by short name: position or -1.
  int FindBattery(std::string_view shortName) const { return batteryNames.shortNames.Find(shortName); }
  int FindEBus(std::string_view shortName) const { return ebusNames.shortNames.Find(shortName); }
  int FindBus(std::string_view shortName) const { return busNames.shortNames.Find(shortName); }
  int FindStation(std::string_view shortName) const { return stationNames->Find(shortName); }
};

}  // namespace battplan
