/*
 * Flattens the problem's routes, node stations, graph incidence and transformer links into
 * offset-indexed arrays that the plan search reads per evaluation. Build resets every table before
 * filling it, so it can run again after the problem changes, and spans taken from the tables hold
 * only until the next Build. Each per-route and per-node-station table pushes one offset even for
 * a null element, so offset k stays aligned with element k.
 */
#include "fleetplan/search/plan_tables.h"

#include <algorithm>
#include <unordered_map>

#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/problem/problem.h"

namespace fleetplan {

void PlanTables::Build(const TProblem& problem) {
  const auto& stations = problem.NodeStations();
  // A null node-station pointer gets a key too, which is why the stop look-up below tests the
  // station itself as well as the find.
  std::unordered_map<const TNodeStation*, int32_t> stationIndex;
  maxStopTypes = 0;
  for (size_t j = 0; j < stations.size(); ++j) {
    stationIndex[stations[j].get()] = static_cast<int32_t>(j);
    if (stations[j])
      maxStopTypes = std::max(maxStopTypes, static_cast<int32_t>(stations[j]->GetStationTypeCount()));
  }
  std::unordered_map<const TNode*, int32_t> nodeIndex;
  if (const TGraph* graph = problem.Graph()) {
    for (int i = 0; i < graph->Count(); ++i) nodeIndex[graph->Node(i)] = i;
  }

  const auto& routes = problem.Routes();
  busCount = problem.BusCount();
  // Offsets start at 0 and grow by one per route, null routes included, so route r's stops always
  // lie between offsets r and r + 1; for routes of 3 and 2 stops the offsets are {0, 3, 5}.
  routeStopOffset.assign(1, 0);
  stopNode.clear();
  stopStation.clear();
  // Zero-filled, so types a route does not accept, and null routes, read as no charging time.
  routeChargingTime.assign(routes.size() * static_cast<size_t>(busCount), 0.0f);
  longestRoute = 0;
  for (size_t r = 0; r < routes.size(); ++r) {
    const TRoute* route = routes[r].get();
    if (route) {
      for (const TNode* stop : route->GetStops()) {
        const auto node = nodeIndex.find(stop);
        stopNode.push_back(node == nodeIndex.end() ? -1 : node->second);
        const TNodeStation* station = stop ? stop->GetNodeStation() : nullptr;
        const auto found = stationIndex.find(station);
        stopStation.push_back(station && found != stationIndex.end() ? found->second : -1);
      }
      longestRoute = std::max(longestRoute, static_cast<int32_t>(route->GetStopCount()));
      for (int b = 0; b < busCount; ++b) {
        if (route->IsBusValid(b))
          routeChargingTime[r * static_cast<size_t>(busCount) + static_cast<size_t>(b)] =
              route->GetChargingTime(problem.Tables(), b);
      }
    }
    routeStopOffset.push_back(static_cast<int32_t>(stopNode.size()));
  }

  const int32_t nodes = problem.Graph() ? problem.Graph()->Count() : 0;
  const auto& incidence = problem.Incidence();
  nodeRouteOffset.assign(1, 0);
  nodeRoutes.clear();
  for (int32_t v = 0; v < nodes; ++v) {
    for (size_t r = 0; r < routes.size(); ++r) {
      // The incidence is read as routes x nodes characters in route-major order, '1' meaning the
      // route passes the node; with 4 nodes, route 1 at node 2 is character 6. Cells past the
      // string's end count as not passed.
      const size_t at = r * static_cast<size_t>(nodes) + static_cast<size_t>(v);
      if (at < incidence.size() && incidence[at] == '1') nodeRoutes.push_back(static_cast<int32_t>(r));
    }
    nodeRouteOffset.push_back(static_cast<int32_t>(nodeRoutes.size()));
  }
  stationTypes = static_cast<int32_t>(problem.Stations().size());
  routeStationType.assign(routes.size() * static_cast<size_t>(stationTypes), 0);
  for (size_t r = 0; r < routes.size(); ++r) {
    const TRoute* route = routes[r].get();
    if (!route) continue;
    // Only eligible bus positions marked feasible count; a negative station position of the bus
    // type means it does not charge at that station type.
    for (size_t p = 0; p < route->B_r().size() && p < route->feas_rb().size(); ++p) {
      const int32_t bus = route->B_r()[p];
      if (bus < 0 || bus >= busCount || !route->feas_rb()[p]) continue;
      const auto& positions = problem.Buses()[static_cast<size_t>(bus)]->GetPositions();
      for (int32_t c = 0; c < stationTypes && static_cast<size_t>(c) < positions.size(); ++c) {
        if (positions[static_cast<size_t>(c)] >= 0) routeStationType[r * static_cast<size_t>(stationTypes) + static_cast<size_t>(c)] = 1;
      }
    }
  }

  stationOldType.assign(stations.size() * static_cast<size_t>(stationTypes), 0);
  for (size_t j = 0; j < stations.size(); ++j) {
    if (!stations[j]) continue;
    const auto& positions = stations[j]->GetPositions();
    for (int32_t c = 0; c < stationTypes && static_cast<size_t>(c) < positions.size(); ++c) {
      const int32_t p = positions[static_cast<size_t>(c)];
      // p is the station's own position of type c, which indexes its old counts.
      if (p >= 0 && stations[j]->GetOldCounts()[static_cast<size_t>(p)] > 0)
        stationOldType[j * static_cast<size_t>(stationTypes) + static_cast<size_t>(c)] = 1;
    }
  }

  const auto& transformers = problem.Transformers();
  linkOffset.assign(1, 0);
  linkTransformer.clear();
  linkCost.clear();
  maxLinks = 0;
  for (const auto& station : stations) {
    if (station) {
      for (int32_t t : station->GetLinks()) {
        if (t < 0 || static_cast<size_t>(t) >= transformers.size()) continue;
        linkTransformer.push_back(t);
        linkCost.push_back(transformers[static_cast<size_t>(t)]->GetConnectionCost(station.get()));
      }
    }
    linkOffset.push_back(static_cast<int32_t>(linkTransformer.size()));
    // Each station's link count is the offset just pushed minus the one before it.
    maxLinks = std::max(maxLinks, linkOffset.back() - linkOffset[linkOffset.size() - 2]);
  }
}

// Scans node station j's span linearly and returns the first matching entry; a j outside the
// table, or a t not linked to j, gives 0 with found false.
float PlanTables::ConnectionCost(int j, int t, bool* found) const {
  if (j >= 0 && static_cast<size_t>(j) + 1 < linkOffset.size()) {
    for (int32_t k = linkOffset[static_cast<size_t>(j)]; k < linkOffset[static_cast<size_t>(j) + 1]; ++k) {
      if (linkTransformer[static_cast<size_t>(k)] == t) {
        if (found) *found = true;
        return linkCost[static_cast<size_t>(k)];
      }
    }
  }
  if (found) *found = false;
  return 0.0f;
}

}  // namespace fleetplan
