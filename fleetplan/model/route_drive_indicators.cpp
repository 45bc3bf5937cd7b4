// Drive indicators: between which stops of a route an e-bus type can drive without
// recharging, and whether its charging stops form a chain it can run.
#include <algorithm>

#include "common/sets/bit_set.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

int CheckChargingChain(std::span<TNode* const> stops, const TBus& bus, int stationTypes,
                       std::span<const char> matrix, int n, bool onlyTerm) {
  if (n <= 0 || stops.size() < static_cast<size_t>(n) ||
      matrix.size() < static_cast<size_t>(n) * static_cast<size_t>(n) || stationTypes < 0 ||
      stationTypes > common::TMyBitSet::kMaxElements) {
    return -1;
  }
  common::TMyBitSet usable(stationTypes);
  for (int32_t type : bus.GetStationTypes()) usable.Add(type);

  // The stops where the type can charge, in stop order.
  std::vector<int> charging;
  for (int i = 0; i < n; ++i) {
    const TNode* node = stops[static_cast<size_t>(i)];
    const TNodeStation* station = node ? node->GetNodeStation() : nullptr;
    if (!station) continue;
    bool allowed = false;
    for (int32_t type : station->GetStationTypes()) allowed = allowed || usable.Has(type);
    if (allowed && (!onlyTerm || i == 0 || node->IsTerminal())) charging.push_back(i);
  }
  if (charging.empty() || charging[0] != 0) return -1;
  const int m = static_cast<int>(charging.size());
  // Only the depot charges: no chain leaves it.
  if (m < 2) return -2;
  auto d = [&](int r, int s) {
    return matrix[static_cast<size_t>(charging[static_cast<size_t>(r)]) * static_cast<size_t>(n) +
                  static_cast<size_t>(charging[static_cast<size_t>(s)])];
  };
  if (d(0, 1) == '0' || d(1, 0) == '0') return -2;
  int code = 0;
  int row = m - 1;
  for (int r = 1; r <= m - 2; ++r) {
    if (d(r, r + 1) == '0') {
      code = -(100 * r + 3);
      row = r;
      break;
    }
  }
  if (d(row, 1) == '0') code = -4;
  return code;
}

void TRoute::CountFeasible() {
  feasibleCount_ = static_cast<int32_t>(std::count(feas_rb_.begin(), feas_rb_.end(), 1));
}

int TRoute::FormDriveIndicators(const FleetTables& tables, std::span<const float> distances,
                                int forward) {
  const size_t n = stops_.size();
  const size_t a = B_r_.size();
  std::vector<float> q(n, 0.0f);
  std::copy_n(distances.begin(), std::min(n, distances.size()), q.begin());
  float total = 0;
  for (float v : q) total += v;
  const float first = n > 0 ? q[0] : 0.0f;
  const float cycle = total - first;
  cycleLength_ = cycle;
  feasibleCount_ = 0;
  indicators_.resize(a * n * n, '0');
  feas_rb_.resize(a, 0);

  for (size_t i = 0; i < a; ++i) {
    std::span<char> e(indicators_.data() + i * n * n, n * n);
    std::fill(e.begin(), e.end(), '0');
    const int32_t bus = B_r_[i];
    if (bus < 0 || bus >= tables.BusCount()) return kRouteEmptyBusEntry;
    const float reach = dm_rb_[i];
    auto at = [&](size_t j, size_t k) -> char& { return e[j * n + k]; };

    // To and from the depot.
    float s = 0;
    for (size_t j = 1; j < n; ++j) {
      s += q[j];
      if (s <= reach) {
        at(0, j) = '1';
        at(j, 0) = '1';
      } else if (total - s + first <= reach) {
        at(j, 0) = '1';
      }
    }
    // Between the other stops: forward along the cycle, or back round through terminal 1.
    for (size_t j = 1; j < n; ++j) {
      float t = 0;
      for (size_t k = forward ? j + 1 : j; k < n; ++k) {
        t += q[k];
        if (t <= reach) at(j, k) = '1';
        if (cycle - t <= reach) at(k, j) = '1';
      }
    }
    const int rc = CheckChargingChain(stops_, *tables.buses[static_cast<size_t>(bus)],
                                      tables.StationCount(), e, static_cast<int>(n),
                                      tables.Settings().only_term != 0);
    feas_rb_[i] = rc < 0 ? 0 : 1;
    if (rc >= 0) ++feasibleCount_;
  }
  return 0;
}

int TRoute::CheckDriveFeasibility(const FleetTables& tables) {
  const size_t n = stops_.size();
  const size_t a = B_r_.size();
  if (a == 0 || indicators_.size() < a * n * n) return -1;
  feas_rb_.assign(a, 0);
  for (size_t i = 0; i < a; ++i) {
    const int32_t bus = B_r_[i];
    if (bus < 0 || bus >= tables.BusCount()) continue;
    const int rc = CheckChargingChain(stops_, *tables.buses[static_cast<size_t>(bus)],
                                      tables.StationCount(), e_rb(static_cast<int>(i)),
                                      static_cast<int>(n), tables.Settings().only_term != 0);
    feas_rb_[i] = rc < 0 ? 0 : 1;
  }
  CountFeasible();
  return feasibleCount_ > 0 ? 0 : kRouteNoFeasibleBus;
}

void TRoute::SetBusType(std::span<const int32_t> buses) {
  for (int32_t bus : buses) {
    if (!IsBusValid(bus)) continue;
    const int i = busPositions_[static_cast<size_t>(bus)];
    std::span<char> e = e_rb(i);
    std::fill(e.begin(), e.end(), '1');
    if (static_cast<size_t>(i) < feas_rb_.size()) feas_rb_[static_cast<size_t>(i)] = 1;
  }
  CountFeasible();
}

void TRoute::TileIndicators(int readStops, int addedCycles) {
  // Stop p of the repeated route is stop orig(p) of the read cycle, in cycle cyc(p) (the read
  // stops are cycle 0). Within a cycle the read entries hold forward; an entry back to an
  // earlier stop is the drive round through terminal 1, so it leads into the next cycle (the
  // last cycle leads into the first). The depot is left from the first cycle and reached
  // from the first and the last.
  const int n0 = readStops;
  const int k = addedCycles;
  const int n = n0 + k * (n0 - 1);
  const size_t a = B_r_.size();
  auto cyc = [&](int p) { return p < n0 ? 0 : 1 + (p - n0) / (n0 - 1); };
  auto orig = [&](int p) { return p < n0 ? p : 1 + (p - n0) % (n0 - 1); };

  std::vector<char> tiled(a * static_cast<size_t>(n) * static_cast<size_t>(n), '0');
  const size_t nn0 = static_cast<size_t>(n0) * static_cast<size_t>(n0);
  for (size_t i = 0; i < a && (i + 1) * nn0 <= readIndicators_.size(); ++i) {
    const char* read = readIndicators_.data() + i * nn0;
    char* out = tiled.data() + i * static_cast<size_t>(n) * static_cast<size_t>(n);
    auto m0 = [&](int r, int s) { return read[static_cast<size_t>(r) * n0 + static_cast<size_t>(s)]; };
    for (int p = 0; p < n; ++p) {
      const int cp = cyc(p), op = orig(p);
      for (int s = 0; s < n; ++s) {
        const int cs = cyc(s), os = orig(s);
        char value = '0';
        if (p == 0 && s == 0) {
          value = m0(0, 0);
        } else if (p == 0) {
          if (cs == 0) value = m0(0, os);
        } else if (s == 0) {
          if (cp == 0 || cp == k) value = m0(op, 0);
        } else if (cs == cp && op <= os) {
          value = m0(op, os);
        } else if (cs == (cp + 1) % (k + 1) && os < op) {
          value = m0(op, os);
        }
        out[static_cast<size_t>(p) * n + static_cast<size_t>(s)] = value;
      }
    }
  }
  indicators_ = std::move(tiled);
}

}  // namespace fleetplan
