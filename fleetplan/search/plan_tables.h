#pragma once
// Look-ups that the plans make per evaluation and the elements answer by scanning: tabled
// once per search (TProblem::BuildPlanTables), never at import, since the special methods
// change station types, e-bus types and costs after it.
#include <cstdint>
#include <span>
#include <vector>

namespace fleetplan {

class TProblem;

struct PlanTables {
  // Stops of route r are entries routeStopOffset[r] .. routeStopOffset[r + 1] - 1.
  std::vector<int32_t> routeStopOffset;
  std::vector<int32_t> stopNode;     // graph position of the stop (-1 none)
  std::vector<int32_t> stopStation;  // node-station index of the stop (-1 none)
  // routes x e-bus types: TRoute::GetChargingTime (0 where the type is not eligible).
  std::vector<float> routeChargingTime;
  // Node station j's linkable transformers are entries linkOffset[j] .. linkOffset[j + 1] - 1
  // of linkTransformer with their connection cost (the transformer's first entry for j).
  std::vector<int32_t> linkOffset;
  std::vector<int32_t> linkTransformer;
  std::vector<float> linkCost;
  // Graph node v is passed by routes nodeRoutes[nodeRouteOffset[v] .. nodeRouteOffset[v + 1] - 1]
  // (the incidence of the problem, by node).
  std::vector<int32_t> nodeRouteOffset;
  std::vector<int32_t> nodeRoutes;
  // routes x station types: 1 when a feasible eligible e-bus type of the route charges at
  // that station type.
  std::vector<uint8_t> routeStationType;
  int32_t stationTypes = 0;
  // node stations x station types: 1 where the node station has old stations of the type.
  std::vector<uint8_t> stationOldType;
  int32_t maxLinks = 0;       // most transformers linkable to one node station
  int32_t maxStopTypes = 0;   // most station types of one node station
  int32_t longestRoute = 0;   // most stops of one route (repetition included)
  int32_t busCount = 0;

  void Build(const TProblem& problem);

  std::span<const int32_t> Stations(int route) const {
    return std::span<const int32_t>(stopStation).subspan(
        static_cast<size_t>(routeStopOffset[static_cast<size_t>(route)]),
        static_cast<size_t>(routeStopOffset[static_cast<size_t>(route) + 1] -
                            routeStopOffset[static_cast<size_t>(route)]));
  }
  std::span<const int32_t> Nodes(int route) const {
    return std::span<const int32_t>(stopNode).subspan(
        static_cast<size_t>(routeStopOffset[static_cast<size_t>(route)]),
        static_cast<size_t>(routeStopOffset[static_cast<size_t>(route) + 1] -
                            routeStopOffset[static_cast<size_t>(route)]));
  }
  float ChargingTime(int route, int bus) const {
    return routeChargingTime[static_cast<size_t>(route) * static_cast<size_t>(busCount) +
                             static_cast<size_t>(bus)];
  }
  bool RouteChargesAt(int route, int stationType) const {
    return routeStationType[static_cast<size_t>(route) * static_cast<size_t>(stationTypes) +
                            static_cast<size_t>(stationType)] != 0;
  }
  bool HasOldOfType(int j, int stationType) const {
    return stationOldType[static_cast<size_t>(j) * static_cast<size_t>(stationTypes) +
                          static_cast<size_t>(stationType)] != 0;
  }
  // Connection cost of node station j on transformer t; found = false when not linkable.
  float ConnectionCost(int j, int t, bool* found = nullptr) const;
};

}  // namespace fleetplan
