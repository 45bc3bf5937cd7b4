#pragma once
#include <string_view>

#include "battplan/problem/battery_tables.h"
#include "common/table/find_elem.h"
#include "common/table/station.h"

namespace battplan {

// Look-ups of the elements of a depot's tables by number (TElem::GetNum) and by name
// (common/table/find_elem.h: exact length and bytes, the first match wins, an empty name finds
// nothing). `fullName` chooses the full name, else the short name. The imports resolve short
// names through the tables' name indexes (BatteryTables::FindBattery, ...), which give the same
// positions.

inline TEBus* FindEBus(const BatteryTables& t, int number) { return common::FindElemByNumber(t.ebuses, number); }
inline TEBus* FindEBus(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.ebuses, name, fullName);
}

inline TBattery* FindBattery(const BatteryTables& t, int number) {
  return common::FindElemByNumber(t.batteries, number);
}
inline TBattery* FindBattery(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.batteries, name, fullName);
}

inline common::TStation* FindStation(const BatteryTables& t, int number) {
  return common::FindElemByNumber(t.Stations(), number);
}
inline common::TStation* FindStation(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.Stations(), name, fullName);
}
// Position of the station type of that name; -1 when none.
inline int FindStationIndex(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElemIndex(t.Stations(), name, fullName);
}

inline TBus* FindBus(const BatteryTables& t, int number) { return common::FindElemByNumber(t.buses, number); }
inline TBus* FindBus(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.buses, name, fullName);
}
// Position of the bus type of that name; -1 when none.
inline int FindBusIndex(const BatteryTables& t, std::string_view name, bool fullName) {
  return common::FindElemIndex(t.buses, name, fullName);
}

}  // namespace battplan
