// Charging sites of a new plan, the walks of the e-bus types that need several charging
// stops, and the charging plan of every pair.
#include <algorithm>

#include "common/report/debug_log.h"
#include "common/sets/roulette.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/generation_scratch.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

// Resolution given to `RouletteSelect` when `PickLaterStop` draws a stop.
constexpr int kRouletteResolution = 1000;
// Special mark of the e-bus types whose charging is planned over several stops by
// `WalkChargeStops` and `PlanCharging`.
constexpr int32_t kMultiStopMark = 1;

// e_rb[i][j] of an n x n matrix; j = -1 means i.
bool Drives(std::span<const char> e, int n, int i, int j) {
  // Entry `i * n + j` of `e`; only the character '1' counts as driveable.
  return e[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)] == '1';
}

// True when stop `j` (stop `i` itself for -1) is driveable from `i`, and stop 0 is driveable
// either from `i` or to `j`. With no start yet, `j` = -1 asks whether `i` can return to itself.
bool StopReachable(std::span<const char> e, int n, int i, int j) {
  if (j == -1) j = i;
  return Drives(e, n, i, j) && (Drives(e, n, i, 0) || Drives(e, n, 0, j));
}

}  // namespace

// Out-of-range nodes and nodes that are already sites count as success. False only when the site
// list already holds `nodes_` entries. `ind_v_st_` maps site to node and `pos_v_st_` maps node to
// site.
bool TSolution::AddSite(int node) {
  if (node < 0 || node >= nodes_) return true;
  if (IsSite(node)) return true;
  if (n_v_st_gen_ >= nodes_) return false;
  ind_v_st_[static_cast<size_t>(n_v_st_gen_)] = node;
  pos_v_st_[static_cast<size_t>(node)] = n_v_st_gen_;
  ++n_v_st_gen_;
  return true;
}

// Only ever sets marks in the site's `PS_vc_` row and never clears them, so calling it again after
// more routes are generated can only add types. A node without a node station is left unmarked.
void TSolution::MarkSiteTypes(int site) {
  const int node = ind_v_st_[static_cast<size_t>(site)];
  const TNode* graphNode = graph_->Node(node);
  const TNodeStation* station = graphNode ? graphNode->GetNodeStation() : nullptr;
  if (!station) return;
  const PlanTables& tables = Tables();
  const size_t v = static_cast<size_t>(node);
  for (int32_t c : station->GetStationTypes()) {
    if (c < 0 || c >= stationTypes_) continue;
    // Some generated route through the node has a feasible type that charges at c.
    bool possible = false;
    for (int32_t k = tables.nodeRouteOffset[v]; k < tables.nodeRouteOffset[v + 1] && !possible; ++k) {
      const int32_t r = tables.nodeRoutes[static_cast<size_t>(k)];
      possible = routeGenerated_[static_cast<size_t>(r)] != 0 && tables.RouteChargesAt(r, c);
    }
    if (possible) PS_vc_[static_cast<size_t>(site) * static_cast<size_t>(stationTypes_) + static_cast<size_t>(c)] = 1;
  }
}

// Sites are gathered in order: the leading nodes of `NodeOrder`, the old stations of feasible
// pairs on routes with old buses, and the stops of every chosen e-bus type. Those sites are
// marked, then each route's first stop is added and multi-stop types are walked. False when the
// site list is full, or when a route is left with no e-bus type.
bool TSolution::CollectSites() {
  routeGenerated_.assign(static_cast<size_t>(routes_), 0);
  for (int i = 0; i < n_routes_gen_; ++i) routeGenerated_[static_cast<size_t>(ind_routes_gen_[static_cast<size_t>(i)])] = 1;
  const bool onlyTerm = problem_->Settings().only_term != 0;
  // With `only_term` set, only terminal and depot nodes may become sites.
  auto allowed = [&](const TNode* node) {
    return node && (!onlyTerm || node->IsTerminal() || node->IsDepot());
  };
  const auto& nodeOrder = problem_->NodeOrder();
  for (int i = 0; i < problem_->NodeOrderFirst() && static_cast<size_t>(i) < nodeOrder.size(); ++i)
    AddSite(nodeOrder[static_cast<size_t>(i)]);

  for (int i = 0; i < n_routes_gen_; ++i) {
    const int32_t r = ind_routes_gen_[static_cast<size_t>(i)];
    const TRoute& route = Route(r);
    if (!route.HasOld()) continue;
    const std::span<const int32_t> nodes = Tables().Nodes(r);
    // The old station rows are numbered over every pair with old buses, feasible or not, so
    // `oldType` advances before the feasibility check.
    int oldType = 0;
    for (size_t p = 0; p < route.B_r().size(); ++p) {
      if (route.nbo_rb()[p] <= 0) continue;
      const std::span<const int32_t> row = route.GetOldStationRow(oldType++);
      if (!route.feas_rb()[p]) continue;
      for (size_t s = 0; s < row.size() && s < nodes.size(); ++s) {
        if (row[s] == -1 || !allowed(route.GetStops()[s])) continue;
        if (!AddSite(nodes[s])) {
          common::DebugPrintf("Error 5\n");
          return false;
        }
      }
    }
  }

  // A type counts as chosen when any generated route has buses of it, and then all of its allowed
  // stops become sites.
  for (int b = 0; b < busTypes_; ++b) {
    bool chosen = false;
    for (int i = 0; i < n_routes_gen_ && !chosen; ++i)
      chosen = ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_) + static_cast<size_t>(b)] > 0;
    if (!chosen) continue;
    for (const TNode* stop : problem_->Buses()[static_cast<size_t>(b)]->GetStops()) {
      if (!allowed(stop)) continue;
      if (!AddSite(stop->GetNum())) {
        common::DebugPrintf("Error 6\n");
        return false;
      }
    }
  }
  for (int site = 0; site < n_v_st_gen_; ++site) MarkSiteTypes(site);

  // Sites added from here on are marked at the end, except those `WalkChargeStops` marks itself
  // and a newly added first stop.
  const int before = n_v_st_gen_;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int32_t r = ind_routes_gen_[static_cast<size_t>(i)];
    const TRoute& route = Route(r);
    const std::span<const int32_t> nodes = Tables().Nodes(r);
    if (nodes.empty()) continue;
    const bool known = IsSite(nodes[0]);
    if (!AddSite(nodes[0])) {
      common::DebugPrintf("Error 7\n");
      return false;
    }
    if (!known && IsSite(nodes[0])) MarkSiteTypes(pos_v_st_[static_cast<size_t>(nodes[0])]);
    int32_t* row = &ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_)];
    bool any = false;
    for (int b = 0; b < busTypes_; ++b) {
      if (row[b] <= 0) continue;
      if (problem_->Buses()[static_cast<size_t>(b)]->GetSpecialMark() == kMultiStopMark) {
        const int32_t position = route.GetBusPositions()[static_cast<size_t>(b)];
        // A multi-stop type without a position, or one whose route cannot drive from stop 0 to
        // stop 1, ends the check of this route's remaining types.
        if (position < 0) break;
        const std::span<const char> e = route.e_rb(position);
        const int n = route.GetStopCount();
        if (n < 2 || !Drives(e, n, 0, 1)) break;
        // When stop 0 is not driveable to itself, the type needs a walk of charging stops, and a
        // failed walk drops the type from this route.
        if (!Drives(e, n, 0, 0) && !WalkChargeStops(r, b, position)) row[b] = 0;
      }
    }
    for (int b = 0; b < busTypes_; ++b) any = any || row[b] > 0;
    // A route left with no e-bus type fails the whole collection.
    if (!any) return false;
  }
  for (int site = before; site < n_v_st_gen_; ++site) MarkSiteTypes(site);
  return true;
}

// Repeats `NextChargeStop` from the current charging stop. `start` is the first stop found and
// `from` is where the next search begins. Every found or closing stop that is allowed becomes a
// site and is marked at once. -2 fails the walk, and any other negative result ends it
// successfully.
bool TSolution::WalkChargeStops(int route, int bus, int position) {
  const TRoute& r = Route(route);
  const int n = r.GetStopCount();
  const bool onlyTerm = problem_->Settings().only_term != 0;
  const std::span<const int32_t> nodes = Tables().Nodes(route);
  // A stop is listed once per station type of its node station.
  std::vector<int32_t>& candidates = problem_->Scratch().stopCandidates;
  candidates.clear();
  candidates.reserve(static_cast<size_t>(n) * static_cast<size_t>(std::max(Tables().maxStopTypes, 1)));
  int start = -1, from = 1, current = 0, found = 0;
  for (;;) {
    int closing = -1;
    const int next = NextChargeStop(route, bus, position, current, start, from, candidates);
    if (next == -2) return false;
    if (next < 0) {
      // -1 gives `closing` = -2, so no stop is added. -(3 + s) gives `s`; for example, -5 closes
      // at stop 2.
      closing = -next - 3;
      if (closing >= 0) {
        const TNode* node = r.GetStops()[static_cast<size_t>(closing)];
        if (node && (!onlyTerm || node->IsTerminal() || node->IsDepot())) {
          if (!AddSite(nodes[static_cast<size_t>(closing)])) {
            common::DebugPrintf("Error 8\n");
            return false;
          }
          MarkSiteTypes(pos_v_st_[static_cast<size_t>(nodes[static_cast<size_t>(closing)])]);
        }
      }
      return true;
    }
    if (start == -1) start = next;
    from = next + 1;
    ++found;
    // Bounds the walk: going past the last stop, or finding more stops than the route has, fails
    // it.
    if (from > n || found > n) return false;
    const TNode* node = r.GetStops()[static_cast<size_t>(next)];
    if (node && (!onlyTerm || node->IsTerminal() || node->IsDepot())) {
      if (!AddSite(nodes[static_cast<size_t>(next)])) {
        common::DebugPrintf("Error 8\n");
        return false;
      }
      MarkSiteTypes(pos_v_st_[static_cast<size_t>(nodes[static_cast<size_t>(next)])]);
    }
    current = next;
  }
}

// A stop whose node station already has an old station of the type is usable as it stands.
// Otherwise the e-bus type must support the station type, and the stop's node must be a site
// marked for it in `PS_vc_`.
bool TSolution::StopTypeUsable(int route, int stopIndex, int stationType, int bus) const {
  const PlanTables& tables = Tables();
  const int j = tables.Stations(route)[static_cast<size_t>(stopIndex)];
  if (j < 0) return false;
  if (tables.HasOldOfType(j, stationType)) return true;
  if (problem_->Buses()[static_cast<size_t>(bus)]->GetPositions()[static_cast<size_t>(stationType)] < 0) return false;
  const int node = tables.Nodes(route)[static_cast<size_t>(stopIndex)];
  if (node < 0 || !IsSite(node)) return false;
  return PS_vc_[static_cast<size_t>(pos_v_st_[static_cast<size_t>(node)]) * static_cast<size_t>(stationTypes_) +
                static_cast<size_t>(stationType)] == 1;
}

// -1: the cycle is closed from the current stop; -(3 + s): closed at stop s; -2: the walk
// fails; otherwise the next charging stop.
int TSolution::NextChargeStop(int route, int bus, int position, int current, int start, int from,
                              std::vector<int32_t>& candidates) {
  const TRoute& r = Route(route);
  const int n = r.GetStopCount();
  const std::span<const char> e = r.e_rb(position);
  // The current stop reaching the start closes the cycle without a new stop.
  if (StopReachable(e, n, current, start)) return -1;
  // The range runs from `from` through the stops driveable from `current` without a break.
  int end = from;
  while (end < n && Drives(e, n, current, end)) ++end;
  int wrapEnd = 1;  // stops 1 .. wrapEnd - 1 join the range
  // When the range reaches the route's end and a start other than stop 1 exists, the stops before
  // the start may join. For example, with start 4, if `current` drives to stop 1 only, `e2` ends
  // at 2 and stop 1 joins. If it drives to 1 and 2, `e2` ends at 3, which is start - 1, and
  // nothing joins.
  if (end == n && start != -1 && start != 1) {
    int e2 = 1;
    while (e2 < start && Drives(e, n, current, e2)) ++e2;
    if (e2 != start - 1) wrapEnd = e2;
  }
  const bool onlyTerm = problem_->Settings().only_term != 0;
  const bool oneSt = problem_->Settings().one_st != 0;
  const TBus& type = *problem_->Buses()[static_cast<size_t>(bus)];
  const std::span<const int32_t> stations = Tables().Stations(route);
  candidates.clear();
  // With `one_st` set, only the e-bus type's chosen station type is tried. A usable type from
  // which the start is reachable closes the walk at this stop. Every other type tried still lists
  // the stop, so a stop is weighted by its number of types tried.
  auto consider = [&](int stop) {
    const TNode* node = r.GetStops()[static_cast<size_t>(stop)];
    if (!node || (onlyTerm && !node->IsTerminal() && !node->IsDepot())) return false;
    const int j = stations[static_cast<size_t>(stop)];
    if (j < 0) return false;
    const TNodeStation& station = *problem_->NodeStations()[static_cast<size_t>(j)];
    for (int32_t c : station.GetStationTypes()) {
      if (c < 0 || c >= stationTypes_) continue;
      if (oneSt && c != type.GetChosenStationType()) continue;
      if (StopTypeUsable(route, stop, c, bus) && StopReachable(e, n, stop, start)) {
        candidates.push_back(stop);
        return true;
      }
      candidates.push_back(stop);
    }
    return false;
  };
  for (int stop = from; stop < end; ++stop) {
    if (consider(stop)) return -3 - stop;
  }
  for (int stop = 1; stop < wrapEnd; ++stop) {
    if (consider(stop)) return -3 - stop;
  }
  // No candidate fails the walk, one candidate is taken directly, and several are drawn by weight.
  if (candidates.empty()) return -2;
  if (candidates.size() == 1) return candidates[0];
  return PickLaterStop(candidates, from);
}

// Weights grow with distance from `from`, so later stops are likelier. For example, with `from` 3,
// stops 3 and 5 weigh 1 and 3. A negative pick falls back to the first candidate.
int TSolution::PickLaterStop(std::span<const int32_t> candidates, int from) {
  GenerationScratch& scratch = problem_->Scratch();
  std::vector<float>& weights = scratch.weights;
  weights.clear();
  for (int32_t stop : candidates) weights.push_back(static_cast<float>(stop - from + 1));
  const int pick = common::RouletteSelect(weights, scratch.shares, kRouletteResolution);
  return candidates[static_cast<size_t>(std::max(pick, 0))];
}

// Picks uniformly among the station types marked for the site and supported by both the e-bus type
// and the node station, or returns -1. At most 256 types are gathered.
int TSolution::ChooseStationType(int site, int stop, int bus) const {
  (void)stop;
  const int node = ind_v_st_[static_cast<size_t>(site)];
  const TNode* graphNode = graph_->Node(node);
  const TNodeStation* station = graphNode ? graphNode->GetNodeStation() : nullptr;
  if (!station) return -1;
  const TBus& type = *problem_->Buses()[static_cast<size_t>(bus)];
  int32_t possible[256];
  int count = 0;
  for (int c = 0; c < stationTypes_ && count < 256; ++c) {
    if (PS_vc_[static_cast<size_t>(site) * static_cast<size_t>(stationTypes_) + static_cast<size_t>(c)] != 1) continue;
    if (type.GetPositions()[static_cast<size_t>(c)] < 0) continue;
    if (station->GetPositions()[static_cast<size_t>(c)] < 0) continue;
    possible[count++] = c;
  }
  if (count == 0) return -1;
  if (count == 1) return possible[0];
  return possible[platform::Rand() % count];
}

// `TC_rb_`/`CT_rb_` hold one entry per stop for each generated route and chosen e-bus type, in
// loop order, with `entry` as the offset of the current pair. Unplanned entries stay at type -1
// and time 0. Candidates are sites whose marked types include one the node station supports.
bool TSolution::PlanCharging() {
  std::fill(CT_rb_.begin(), CT_rb_.end(), 0.0f);
  std::fill(TC_rb_.begin(), TC_rb_.end(), -1);
  const auto& nodeStations = problem_->NodeStations();
  // Stop indices of the route's possible charging stops.
  std::vector<int32_t>& candidates = problem_->Scratch().chargeStops;
  int entry = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int32_t r = ind_routes_gen_[static_cast<size_t>(i)];
    const TRoute& route = Route(r);
    const int n = route.GetStopCount();
    const std::span<const int32_t> nodes = Tables().Nodes(r);
    const std::span<const int32_t> stations = Tables().Stations(r);
    candidates.clear();
    for (int s = 0; s < n; ++s) {
      const int node = nodes[static_cast<size_t>(s)];
      const int j = stations[static_cast<size_t>(s)];
      if (node < 0 || j < 0 || !IsSite(node)) continue;
      const TNodeStation& station = *nodeStations[static_cast<size_t>(j)];
      const size_t row = static_cast<size_t>(pos_v_st_[static_cast<size_t>(node)]) * static_cast<size_t>(stationTypes_);
      bool any = false;
      for (int c = 0; c < stationTypes_ && !any; ++c)
        any = PS_vc_[row + static_cast<size_t>(c)] == 1 && station.GetPositions()[static_cast<size_t>(c)] >= 0;
      if (any) candidates.push_back(s);
    }
    for (int b = 0; b < busTypes_; ++b) {
      if (ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_) + static_cast<size_t>(b)] <= 0) continue;
      const TBus& type = *problem_->Buses()[static_cast<size_t>(b)];
      const int32_t position = route.GetBusPositions()[static_cast<size_t>(b)];
      auto fail = [&](int code) {
        if (code == 1) {
          common::DebugPrintf("Error in calculation 1 for route <%s>(%d) and bus <%s>(%d) feas=%d\n",
                              route.GetShortName().c_str(), r, type.GetShortName().c_str(), b,
                              position >= 0 ? route.feas_rb()[static_cast<size_t>(position)] : 0);
        } else {
          common::DebugPrintf("Error in calculation %d for route <%s>(%d) and bus <%s>(%d)\n", code,
                              route.GetShortName().c_str(), r, type.GetShortName().c_str(), b);
        }
        return false;
      };
      auto charge = [&](int s) {
        const int node = nodes[static_cast<size_t>(s)];
        const int c = ChooseStationType(pos_v_st_[static_cast<size_t>(node)], s, b);
        if (c < 0) return false;
        const size_t e = static_cast<size_t>(entry + s);
        TC_rb_[e] = c;
        CT_rb_[e] = nodeStations[static_cast<size_t>(stations[static_cast<size_t>(s)])]->GetChargingTime(problem_->Tables(), c, b);
        return true;
      };
      // A route with no charging candidate, or a stop with no usable type, fails the whole plan
      // with code 3.
      if (candidates.empty()) return fail(3);
      const size_t count = candidates.size();
      const bool multi = type.GetSpecialMark() == kMultiStopMark && position >= 0;
      size_t current = 0;
      size_t last = 0;
      int rounds = 0;
      for (;;) {
        if (!charge(candidates[current])) return fail(3);
        // Other types, and routes with a single candidate, charge only at the first candidate,
        // with `last` left at 0.
        if (count < 2 || !multi) break;
        if (++rounds > n) return fail(1);
        const std::span<const char> e = route.e_rb(position);
        // Scans later candidates while they are driveable from the current one. The first that can
        // reach `candidates[1]`, directly or by way of stop 0, closes the cycle and becomes
        // `last`.
        const int first = candidates[1];  // the first candidate examined after the start
        bool closed = false;
        size_t q = current + 1;
        for (; q < count; ++q) {
          const int o = candidates[q];
          if (!Drives(e, n, candidates[current], o)) break;
          if (Drives(e, n, o, first) && (Drives(e, n, o, 0) || Drives(e, n, 0, first))) {
            closed = true;
            break;
          }
        }
        if (closed) {
          last = q;
          break;
        }
        // The candidate before the first unreachable one (or the last) charges next.
        current = std::max(current, q - 1);
      }
      // The closing candidate is charged last. When no closing candidate was found, `last` is 0
      // and the first candidate is charged again.
      if (count >= 2 && !charge(candidates[last])) return fail(2);
      entry += n;
    }
  }
  return true;
}

}  // namespace fleetplan
