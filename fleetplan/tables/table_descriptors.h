#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/table/table_descriptor.h"

namespace fleetplan {

// The sixteen tables of the fleet problem in the order of their objects in "problem.json".
enum class Table : int {
  kProbl,
  kStations,
  kBuses,
  kCBuses,
  kNodesSt,
  kGraph,
  kTransf,
  kRoutes,  // "routes.txt" (form_ind 1) or "routesi.txt" (form_ind 0)
  kNodesNm,
  kNodesChTime,
  kCRoutes,
  kTDepots,
  kBuses1,
  kBuses2,
  kKRoutes,
  kERoutes,
};
inline constexpr int kTableCount = 16;

// The combined file of all tables.
inline constexpr std::string_view kCombinedJsonName = "problem.json";

// The descriptor of a table; the routes table is "routes" or "routesi" by form_ind.
const common::TableDescriptor& TableOf(Table table, int formInd);
// The layout of a record's first row (TableDescriptor::ScalarTypes), made once per table.
const std::string& ScalarTypesOf(Table table, int formInd = 1);
// All sixteen, in the order of "problem.json".
std::array<const common::TableDescriptor*, kTableCount> AllTables(int formInd);

}  // namespace fleetplan
