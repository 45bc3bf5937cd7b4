#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/table/table_descriptor.h"

namespace battplan {

// The ten tables in the order of the writers and of "battplan.json".
enum class Table : int {
  kStations,
  kBuses,
  kFBatteries,
  kBatteries,
  kRoutes,
  kTrips,
  kFleet,
  kFEBuses,
  kFCBatteries,
  kFPower,
};
inline constexpr int kTableCount = 10;
inline constexpr std::string_view kCombinedJsonName = "battplan.json";

// The descriptor of a table; the bus types carry their charging time in table mode 2.
const common::TableDescriptor& TableOf(Table table, int tableMode = 1);
std::array<const common::TableDescriptor*, kTableCount> AllTables(int tableMode = 1);
// The layout of a record's first row (TableDescriptor::ScalarTypes), made once per table.
const std::string& ScalarTypesOf(Table table, int tableMode = 1);

}  // namespace battplan
