// The routes inside the problem: the route order, the capacity of a route's first
// conventional type, the route-node incidence, the route part of FormOld, the special e-bus
// marking on the routes, and the route printers.
#include <algorithm>

#include "common/report/array_printer.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

// Clears the route list and the route names together.
void TProblem::ClearRoutes() {
  tables_.routes.clear();
  tables_.routeNames.Clear();
}

// The first entry of the route's vehicle order indexes VC_r, and that value is a conventional type
// indexing cbuses. For example, order {2, 0} and VC_r[2] == 1 give the capacity of cbuses[1]. An
// empty order or a type outside cbuses gives 0.
float TProblem::FirstConvCapacity(const TRoute& route) const {
  const std::vector<int32_t>& order = route.GetVehicleOrder();
  if (order.empty()) return 0;
  const int32_t type = route.VC_r()[static_cast<size_t>(order[0])];
  if (type < 0 || static_cast<size_t>(type) >= tables_.cbuses.size()) return 0;
  return tables_.cbuses[static_cast<size_t>(type)]->GetCapacity();
}

// Builds routePositions (route number to index in routes), counts the routes that have old data,
// finds the longest stop count starting from largestStopCount, and fills routeOrder.
void TProblem::FormRouteOrder() {
  const int count = RouteCount();
  tables_.routePositions.assign(static_cast<size_t>(count), -1);
  tables_.routesWithOld = 0;
  int32_t longest = tables_.largestStopCount;
  for (int i = 0; i < count; ++i) {
    const TRoute* route = tables_.routes[static_cast<size_t>(i)].get();
    if (!route) continue;
    const int32_t number = route->GetNum();
    // Numbers outside [0, count) leave their slot at -1; if two routes share a number, the later
    // index wins.
    if (number >= 0 && number < count) tables_.routePositions[static_cast<size_t>(number)] = i;
    if (route->HasOld()) ++tables_.routesWithOld;
    longest = std::max(longest, static_cast<int32_t>(route->GetStopCount()));
  }
  tables_.routeOrder.clear();
  tables_.routeOrder.reserve(static_cast<size_t>(count));
  // With old routes present and gen_old set, pass 0 takes the routes with old data and pass 1 the
  // rest, each in table order. For example, routes 0 to 3 with old data on 1 and 3 give 1, 3, 0,
  // 2. Null routes fall into the second pass.
  if (tables_.routesWithOld > 0 && settings_.gen_old != 0) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < count; ++i) {
        const TRoute* route = tables_.routes[static_cast<size_t>(i)].get();
        const bool old = route && route->HasOld();
        if (old == (pass == 0)) tables_.routeOrder.push_back(i);
      }
    }
  } else {
    // Otherwise routeOrder is the plain table order 0 to count-1.
    for (int i = 0; i < count; ++i) tables_.routeOrder.push_back(i);
  }
  // Sized for the longest route as it stands (repeated routes included).
  tables_.routeWork.assign(2 * static_cast<size_t>(longest), 0);
}

// Fills a character matrix with one row per route and one column per graph node, stored row-major
// at r*width+position, using '0' and '1'. Without a graph the width is 0 and the matrix is empty.
// It always returns 0.
int TProblem::FormMatrV() {
  const int nodes = tables_.graph ? tables_.graph->Count() : 0;
  const size_t width = static_cast<size_t>(nodes);
  tables_.incidence.assign(tables_.routes.size() * width, '0');
  for (size_t r = 0; r < tables_.routes.size(); ++r) {
    if (!tables_.routes[r]) continue;
    for (const TNode* stop : tables_.routes[r]->GetStops()) {
      if (!stop) continue;
      // A stop number inside nodePositions is mapped through it; otherwise the raw number is used,
      // and positions outside [0, nodes) are dropped.
      int position = stop->GetNum();
      if (position >= 0 && static_cast<size_t>(position) < tables_.nodePositions.size()) {
        position = tables_.nodePositions[static_cast<size_t>(position)];
      }
      if (position >= 0 && position < nodes) tables_.incidence[r * width + static_cast<size_t>(position)] = '1';
    }
  }
  return 0;
}

// Only sets entries to 1 and never clears marked, so the caller's earlier marks stay. Entry j of
// each old station row pairs with stop j, up to the shorter of the two. An entry other than -1
// marks that stop's node position.
void TProblem::MarkOldChargingNodes(std::vector<uint8_t>& marked) const {
  const bool onlyTerm = settings_.only_term != 0;
  for (const auto& route : tables_.routes) {
    if (!route || !route->HasOld()) continue;
    const std::vector<TNode*>& stops = route->GetStops();
    for (int t = 0; t < route->GetOldTypes(); ++t) {
      const std::span<const int32_t> row = route->GetOldStationRow(t);
      for (size_t j = 0; j < row.size() && j < stops.size(); ++j) {
        const TNode* node = stops[j];
        if (row[j] == -1 || !node) continue;
        // With only_term set, stops that are neither terminals nor depots are not marked.
        if (onlyTerm && !node->IsTerminal() && !node->IsDepot()) continue;
        int position = node->GetNum();
        if (position >= 0 && static_cast<size_t>(position) < tables_.nodePositions.size()) {
          position = tables_.nodePositions[static_cast<size_t>(position)];
        }
        if (position >= 0 && static_cast<size_t>(position) < marked.size()) {
          marked[static_cast<size_t>(position)] = 1;
        }
      }
    }
  }
}

// An empty span leaves every route's bus type as it was; otherwise each non-null route gets the
// same span.
void TProblem::SetRoutesBusType(std::span<const int32_t> buses) {
  if (buses.empty()) return;
  for (auto& route : tables_.routes) {
    if (route) route->SetBusType(buses);
  }
}

// With detail the route prints itself through PrintDetail; otherwise one summary line is printed.
void TProblem::PrintRouteInfo(std::FILE* file, bool detail, const TRoute& route) const {
  if (!file) return;
  if (detail) {
    route.PrintDetail(tables_, file);
    return;
  }
  std::fprintf(file, "num=%d name=<%s> n_b=%d n_cb=%d\n", route.GetNum(), route.GetName().c_str(),
               route.GetBusCount(), route.GetVehicleCount());
}

void TProblem::PrintRoutesInfo(std::FILE* file, bool detail, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  for (const auto& route : tables_.routes) {
    if (!route) continue;
    std::fputs("\n", file);
    PrintRouteInfo(file, detail, *route);
  }
}

// Prints the index array in a single row (perRow is the array size, or 1 when empty), then each
// listed route. An index outside the routes, or one naming a null route, gets a "No route" line
// instead of being skipped.
void TProblem::PrintRouteList(std::FILE* file, bool detail, std::span<const int32_t> routes,
                              const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  common::PrintMasOptions block;
  block.title = "ind\n";
  block.perRow = routes.empty() ? 1 : static_cast<int>(routes.size());
  common::PrintMas(file, routes.data(), 'i', static_cast<int>(routes.size()), block);
  for (size_t i = 0; i < routes.size(); ++i) {
    const int32_t k = routes[i];
    if (k >= 0 && k < RouteCount() && tables_.routes[static_cast<size_t>(k)]) {
      std::fputs("\n", file);
      PrintRouteInfo(file, detail, *tables_.routes[static_cast<size_t>(k)]);
    } else {
      std::fprintf(file, "No route for i=%d k=%d\n", static_cast<int>(i), k);
    }
  }
  std::fflush(file);
}

}  // namespace fleetplan
