/*
 * Flattens a problem into index tables for plan search. Graph nodes and node stations are numbered
 * by pointer. Each route's stops become node and node-station indices in one array, sliced by
 * `routeStopOffset`, with -1 where a stop has none. Charging time is kept per route and e-bus
 * type. Each node station's transformer links and connection costs sit in one slice of
 * `linkTransformer`/`linkCost` through `linkOffset`. `Build` must run before `ConnectionCost`,
 * which searches one station's slice.
 */
#include "fleetplan/plan_tables.h"

#include <algorithm>
#include <unordered_map>

#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/problem.h"

namespace fleetplan {

void PlanTables::Build(const TProblem& problem) {
  const auto& stations = problem.NodeStations();
  std::unordered_map<const TNodeStation*, int32_t> stationIndex;
  maxStopTypes = 0;
  for (size_t j = 0; j < stations.size(); ++j) {
    // A null station is also indexed, under a null key; the `station &&` test at the stops keeps
    // stops without a node station at -1.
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
  // Offsets start at 0, so route `r`'s stops are the range [`off[r]`, `off[r+1]`). A null route
  // still pushes an offset and gets an empty slice.
  routeStopOffset.assign(1, 0);
  stopNode.clear();
  stopStation.clear();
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
        // Pairs whose e-bus type is not valid on the route keep charging time 0.
        if (route->IsBusValid(b))
          routeChargingTime[r * static_cast<size_t>(busCount) + static_cast<size_t>(b)] =
              route->GetChargingTime(problem, b);
      }
    }
    routeStopOffset.push_back(static_cast<int32_t>(stopNode.size()));
  }

  const auto& transformers = problem.Transformers();
  linkOffset.assign(1, 0);
  linkTransformer.clear();
  linkCost.clear();
  maxLinks = 0;
  for (const auto& station : stations) {
    if (station) {
      for (int32_t t : station->GetLinks()) {
        // Link indices outside the transformer table are dropped and add neither cost nor count.
        if (t < 0 || static_cast<size_t>(t) >= transformers.size()) continue;
        linkTransformer.push_back(t);
        linkCost.push_back(transformers[static_cast<size_t>(t)]->GetConnectionCost(station.get()));
      }
    }
    linkOffset.push_back(static_cast<int32_t>(linkTransformer.size()));
    // The slice just closed is `linkOffset.back()` minus the entry before it.
    maxLinks = std::max(maxLinks, linkOffset.back() - linkOffset[linkOffset.size() - 2]);
  }
}

float PlanTables::ConnectionCost(int j, int t, bool* found) const {
  // A station index out of range, or a transformer not linked to the station, gives cost 0 with
  // `found` false. For example, with offsets {0, 2, 3}, station 1 searches only entry 2.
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
