#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/name_index.h"
#include "common/table/read_context.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/problem/fleet_params.h"

namespace common {
class TStation;
}

namespace fleetplan {

class TRoute;

// The tables of one city as the import leaves them, and what is derived from them. The
// problem owns one; the elements and the table steps read the others' rows through it.
//
// The charging-station types and the run settings are the problem's: the problem points
// `stations`, `stationNames` and `settings` at its own when it is made, so they are never
// null in a problem's tables.
struct FleetTables {
  FleetTables();
  ~FleetTables();
  FleetTables(const FleetTables&) = delete;
  FleetTables& operator=(const FleetTables&) = delete;

  std::vector<std::unique_ptr<TTransformer>> transformers;
  std::vector<std::unique_ptr<TNodeStation>> nodeStations;
  std::vector<std::unique_ptr<TBus>> buses;
  // Special e-bus types of type 1 and 2 ("buses1.txt", "buses2.txt"): positions in `buses`.
  std::array<std::vector<int32_t>, 2> specialBuses;
  std::vector<std::unique_ptr<TCBus>> cbuses;
  std::unique_ptr<TGraph> graph;
  std::vector<std::unique_ptr<TRoute>> routes;
  // Repeated routes ("kroutes.txt"): route index and number of added cycles.
  std::vector<int32_t> repeatedRoutes;
  std::vector<int32_t> repeatedCycles;
  // Node number at each graph position, graph position of each node number.
  std::vector<int32_t> nodeNumbers;
  std::vector<int32_t> nodePositions;
  // Route index of each route number; the order in which plans take the routes (those with
  // old e-buses first when gen_old is set), and how many routes have old e-buses.
  std::vector<int32_t> routePositions;
  std::vector<int32_t> routeOrder;
  int32_t routesWithOld = 0;
  // Graph positions, the nodes where old e-buses charge first (their count: nodeOrderFirst).
  std::vector<int32_t> nodeOrder;
  int32_t nodeOrderFirst = 0;
  // Stops of the longest route.
  int32_t largestStopCount = 0;
  // Route-node incidence, routes x graph nodes, '0'/'1'.
  std::vector<char> incidence;
  // Scratch of two entries per stop of the longest route.
  std::vector<int32_t> routeWork;
  ProblemParams params;

  // Name indexes of the per-row look-ups, built as the tables are read.
  common::NameIndexes nodeStationNames;
  common::NameIndexes busNames;
  common::NameIndexes routeNames;

  // The problem's charging-station types, their short names and its run settings.
  const std::vector<std::unique_ptr<common::TStation>>* stations = nullptr;
  const common::NameIndex* stationNames = nullptr;
  const FleetSettings* settings = nullptr;

  const std::vector<std::unique_ptr<common::TStation>>& Stations() const { return *stations; }
  int StationCount() const { return static_cast<int>(stations->size()); }
  const FleetSettings& Settings() const { return *settings; }
  int BusCount() const { return static_cast<int>(buses.size()); }
  int RouteCount() const { return static_cast<int>(routes.size()); }
  const std::vector<int32_t>& SpecialBuses(int type) const {
    return specialBuses[type == 2 ? 1 : 0];
  }

  // Empties every table and derived array; the views stay.
  void Clear();
};

// A row of station-type short names (at most one per station type, no "-1") -> positions in
// the station types. 0 or a negative code with its message in `out`.
int StationTypesToPositions(common::TableReadContext& context, const FleetTables& tables,
                            std::string_view line, char separator, std::vector<int32_t>& types,
                            std::string* out);

}  // namespace fleetplan
