// The tables of the problem: emptied as a whole, and the station-type names of a row.
#include "fleetplan/problem/fleet_tables.h"

#include "common/table/station.h"
#include "common/text/line_fields.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

FleetTables::FleetTables() = default;
FleetTables::~FleetTables() = default;

// Resets every owned table, derived array and name index, but leaves `stations`, `stationNames`,
// `settings` and `params` as they are. The tables therefore keep pointing at the problem's station
// types and settings, and the parameters last read stay until the next parameter read.
void FleetTables::Clear() {
  routes.clear();
  routeNames.Clear();
  transformers.clear();
  nodeStations.clear();
  buses.clear();
  specialBuses[0].clear();
  specialBuses[1].clear();
  cbuses.clear();
  graph.reset();
  repeatedRoutes.clear();
  repeatedCycles.clear();
  nodeNumbers.clear();
  nodePositions.clear();
  routePositions.clear();
  routeOrder.clear();
  routesWithOld = 0;
  nodeOrder.clear();
  nodeOrderFirst = 0;
  largestStopCount = 0;
  incidence.clear();
  routeWork.clear();
  nodeStationNames.Clear();
  busNames.Clear();
}

int StationTypesToPositions(common::TableReadContext& context, const FleetTables& tables,
                            std::string_view line, char separator, std::vector<int32_t>& types,
                            std::string* out) {
  // The row is refused before any look-up when it has more names than there are station types: 5
  // names against 4 types returns kTooMuchData, with both counts in the message. Otherwise each
  // name is looked up and its position goes into `types`.
  const int n = common::CountFields(line, separator);
  if (n > tables.StationCount()) {
    context.FormDataError(common::kTooMuchData, n, tables.StationCount(), nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  return context.NamesToPositions(line, tables.Stations(), *tables.stationNames, n, separator,
                                  types, " in set of charging stations", false, out);
}

}  // namespace fleetplan
