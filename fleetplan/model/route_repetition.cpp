// Repetition of a route's cycle ("kroutes.txt") and the random e-bus sets of the special
// methods.
#include <numeric>

#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

std::unique_ptr<TNode> NodeOfType(int32_t type) {
  switch (type) {
    case kDepotNode: return std::make_unique<TDepot>();
    case kTerminalNode: return std::make_unique<TTerminal>();
    case kOrdinaryStopNode: return std::make_unique<TStop>();
    default: {
      auto node = std::make_unique<TNode>();
      node->SetType(type);
      return node;
    }
  }
}

}  // namespace

int TRoute::Multiply(const FleetTables& tables, TGraph& graph, int addedCycles) {
  const int n0 = GetStopCount();
  // A cycle is repeated once, from the route as it was read.
  if (n0 < 2 || n0 != readStopCount_) return 0;
  // The writers take the indicators as read, also for a single cycle.
  readIndicators_ = indicators_;
  repeated_ = true;
  if (addedCycles <= 0) return 0;

  // Copies of the stops after the depot, cycle by cycle: new graph nodes that keep the
  // stop's type (its charging rules under only_term) and its node station.
  stops_.reserve(static_cast<size_t>(n0 + addedCycles * (n0 - 1)));
  const bool withDistances = distances_.size() >= static_cast<size_t>(n0);
  for (int r = 1; r <= addedCycles; ++r) {
    for (int l = 1; l < n0; ++l) {
      const TNode* stop = stops_[static_cast<size_t>(l)];
      std::unique_ptr<TNode> copy = NodeOfType(stop->GetType());
      copy->SetName(common::Sprintf("%s-%d", stop->GetName().c_str(), r));
      copy->SetShortName(common::Sprintf("%s-%d", stop->GetShortName().c_str(), r));
      copy->SetNodeStation(stop->GetNodeStation());
      TNode* node = copy.get();
      graph.AppendNode(std::move(copy));
      stops_.push_back(node);
      if (withDistances) distances_.push_back(distances_[static_cast<size_t>(l)]);
    }
  }

  if (tables.params.form_ind == 1) {
    return FormDriveIndicators(tables, distances_, 0);
  }
  // Without distances the read indicators are laid out for the added cycles.
  TileIndicators(n0, addedCycles);
  CheckDriveFeasibility(tables);
  return 0;
}

int TRoute::RandomizeBuses(common::TableReadContext& context, const FleetTables& tables,
                           std::span<const float> distances, std::span<const float> costs) {
  const int types = tables.BusCount();
  if (types <= 0) return kRouteNoBusTypes;
  if (!B_r_.empty()) {
    randomDuration_ = d_rb_[0];
    randomFactor_ = typeFactors_[0];
  }
  const float duration = randomDuration_;
  const float factor = randomFactor_;

  const int a = platform::Rand() % types;
  std::vector<int32_t> work(static_cast<size_t>(types));
  std::iota(work.begin(), work.end(), 0);
  B_r_.assign(static_cast<size_t>(a), -1);
  for (int i = 0; i < a; ++i) {
    const int c = platform::Rand() % (types - i);
    B_r_[static_cast<size_t>(i)] = work[static_cast<size_t>(i + c)];
    if (c > 0) work[static_cast<size_t>(i + c)] = work[static_cast<size_t>(i)];
  }
  SetArrays();
  for (int i = 0; i < a; ++i) {
    const size_t ii = static_cast<size_t>(i);
    const size_t bus = static_cast<size_t>(B_r_[ii]);
    d_rb_[ii] = duration;
    typeFactors_[ii] = factor;
    dm_rb_[ii] = bus < distances.size() ? distances[bus] : 0.0f;
    ce_rb_[ii] = bus < costs.size() ? costs[bus] : 0.0f;
  }
  int rc = FinishBuses(tables, distances_);
  if (repeated_) {
    // What the writers take as read: the first cycle of the new matrices.
    const size_t n = stops_.size(), n0 = static_cast<size_t>(readStopCount_);
    readIndicators_.assign(static_cast<size_t>(a) * n0 * n0, '0');
    for (size_t i = 0; i < static_cast<size_t>(a); ++i) {
      for (size_t j = 0; j < n0; ++j) {
        for (size_t k = 0; k < n0; ++k) {
          readIndicators_[(i * n0 + j) * n0 + k] = indicators_[(i * n + j) * n + k];
        }
      }
    }
  }
  if (rc < 0) return rc;
  rc = FinishVehicles(context, tables, nullptr);
  return rc;
}

}  // namespace fleetplan
