/*
 * Links the new charging stations of an evaluated plan to transformers. TLinkWork::Load copies the
 * transformers' power and costs and reserves scratch space once per plan; each evaluation then
 * builds a TSubProblemLink, which clears the plan's links, sums each node station's new-station
 * power in Run, and in AssignLoads tries nith_link random orders of those node stations, giving
 * each m transformers with enough spare power and keeping the cheapest complete round in the plan.
 * The problem's transformer listing is printed here too.
 */
#include "fleetplan/search/subproblem_link.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/table/station.h"
#include "fleetplan/search/draw_below.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "platform/random.h"

namespace fleetplan {

void SwapInts(std::span<int32_t> values, int i, int j) {
  std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(j)]);
}

void TLinkWork::Load(const TSolution& plan) {
  const TProblem& problem = *plan.Problem();
  const auto& transformers = problem.Transformers();
  power.resize(transformers.size());
  capitalCost.resize(transformers.size());
  usedPower.resize(transformers.size());
  for (size_t t = 0; t < transformers.size(); ++t) {
    power[t] = transformers[t]->GetPower();
    capitalCost[t] = transformers[t]->GetCapitalCost();
    usedPower[t] = transformers[t]->GetUsedPower();
  }
  spare.assign(power.size(), 0.0f);
  state.assign(power.size(), 0);
  stationPower.clear();
  for (const auto& c : problem.Stations()) stationPower.push_back(c->GetPower());
  stationHasOld.clear();
  for (const auto& j : problem.NodeStations()) stationHasOld.push_back(j->HasOld() ? 1 : 0);
  const size_t stations = stationHasOld.size();
  nodes.clear();
  loads.clear();
  remaining.clear();
  nodes.reserve(stations);
  loads.reserve(stations);
  remaining.reserve(stations);
  // maxLinks bounds each candidate list, which holds at most one node station's linkable entries;
  // roundEntries holds at most m entries per node station. The plan tables must be built before
  // Load.
  const size_t links = static_cast<size_t>(problem.GetPlanTables().maxLinks);
  loaded.clear();
  opened.clear();
  idle.clear();
  loaded.reserve(links);
  opened.reserve(links);
  idle.reserve(links);
  roundEntries.clear();
  roundEntries.reserve(stations * static_cast<size_t>(std::max(problem.Params().m, 1)));
}

TSubProblemLink::TSubProblemLink(TSolution& plan, TLinkWork& work)
    : plan_(plan), work_(work), problem_(*plan.Problem()) {
  plan_.ClearLinks();
}

bool TSubProblemLink::Run() {
  const size_t types = static_cast<size_t>(plan_.StationTypes());
  const std::vector<float>& bn = plan_.BN_jc();
  work_.nodes.clear();
  work_.loads.clear();
  // Node station j's new stations, one cell (of station type c) after another in type order.
  float load = 0;
  bool any = false;
  // Counts are truncated before weighting: cells of 2.7 and 1 with station powers 50 and 150 give
  // 2 * 50 + 1 * 150 = 250.
  auto addCell = [&](size_t cell, size_t c) {
    const float n = std::trunc(bn[cell]);
    if (n > 0) {
      load += n * work_.stationPower[c];
      any = true;
    }
  };
  // Only node stations with some positive count are recorded, keeping nodes and loads parallel and
  // free of empty stations.
  auto closeStation = [&](size_t j) {
    if (any) {
      work_.nodes.push_back(static_cast<int32_t>(j));
      work_.loads.push_back(load);
    }
    load = 0;
    any = false;
  };
  if (const std::vector<int32_t>* cells = plan_.LoadedStationCells()) {
    // Only the cells the plan's stops charge at can hold stations.
    const std::vector<int32_t>& nodes = plan_.StationCellNodes();
    const std::vector<int32_t>& cellTypes = plan_.StationCellTypes();
    for (size_t i = 0; i < cells->size();) {
      const size_t j = static_cast<size_t>(nodes[i]);
      const bool old = work_.stationHasOld[j] != 0;
      // Cells of one node station must be adjacent: a run ends at the first cell of another
      // station, and a later run of the same station is recorded as a separate entry. Node
      // stations with old stations add no load.
      for (; i < cells->size() && static_cast<size_t>(nodes[i]) == j; ++i) {
        if (!old) addCell(static_cast<size_t>((*cells)[i]), static_cast<size_t>(cellTypes[i]));
      }
      closeStation(j);
    }
  } else {
    for (size_t j = 0; j < work_.stationHasOld.size(); ++j) {
      if (!work_.stationHasOld[j]) {
        for (size_t c = 0; c < types; ++c) addCell(j * types + c, c);
      }
      closeStation(j);
    }
  }
  // Nothing to link counts as success, with the plan left without links.
  if (work_.nodes.empty()) return true;
  return AssignLoads(problem_.Settings().nith_link);
}

bool TSubProblemLink::AssignLoads(int rounds) {
  const PlanTables& tables = problem_.GetPlanTables();
  const size_t transformers = work_.power.size();
  const int m = problem_.Params().m;
  // State 1 marks transformers already carrying power, 2 those opened in the current round, 0 idle
  // ones.
  for (size_t t = 0; t < transformers; ++t) work_.state[t] = work_.usedPower[t] != 0 ? 1 : 0;
  float best = std::numeric_limits<float>::max();
  bool linked = false;
  for (int round = 0; round < rounds; ++round) {
    work_.roundEntries.clear();
    for (size_t t = 0; t < transformers; ++t) work_.spare[t] = work_.power[t] - work_.usedPower[t];
    float cost = 0;
    bool good = true;
    work_.remaining.resize(work_.nodes.size());
    for (size_t i = 0; i < work_.nodes.size(); ++i) work_.remaining[i] = static_cast<int32_t>(i);
    size_t left = work_.remaining.size();
    while (left > 0 && good) {
      // Draws without repetition: the drawn slot is overwritten by the last live one, giving a
      // random order of the node stations; with one left no number is drawn.
      const size_t r = left == 1 ? 0 : DrawBelow(static_cast<uint32_t>(left));
      const size_t node = static_cast<size_t>(work_.remaining[r]);
      work_.remaining[r] = work_.remaining[left - 1];
      --left;
      const int32_t j = work_.nodes[node];
      const float load = work_.loads[node];
      work_.loaded.clear();
      work_.opened.clear();
      work_.idle.clear();
      for (int32_t k = tables.linkOffset[static_cast<size_t>(j)]; k < tables.linkOffset[static_cast<size_t>(j) + 1]; ++k) {
        const size_t t = static_cast<size_t>(tables.linkTransformer[static_cast<size_t>(k)]);
        // Eligibility needs spare power strictly above the load and is judged once per node
        // station, before its m links; drawn entries leave their list, so one entry is never used
        // twice.
        if (!(work_.spare[t] > load)) continue;
        (work_.state[t] == 1 ? work_.loaded : work_.state[t] == 2 ? work_.opened : work_.idle).push_back(k);
      }
      for (int link = 0; link < m; ++link) {
        // Already loaded transformers come first, then those opened earlier in this round, then
        // idle ones, whose capital cost is paid when opened.
        std::vector<int32_t>* list = !work_.loaded.empty() ? &work_.loaded
                                     : !work_.opened.empty() ? &work_.opened
                                     : !work_.idle.empty()   ? &work_.idle
                                                             : nullptr;
        if (!list) {
          good = false;
          break;
        }
        // The drawn entry leaves the list; the last one takes its place.
        const size_t q = DrawBelow(static_cast<uint32_t>(list->size()));
        SwapInts(*list, static_cast<int>(q), static_cast<int>(list->size()) - 1);
        const int32_t k = list->back();
        list->pop_back();
        const size_t t = static_cast<size_t>(tables.linkTransformer[static_cast<size_t>(k)]);
        if (list == &work_.idle) {
          work_.state[t] = 2;
          cost += work_.capitalCost[t];
        }
        work_.spare[t] -= load;
        // The L_jt index j * transformers + t.
        work_.roundEntries.push_back(j * static_cast<int32_t>(transformers) + static_cast<int32_t>(t));
        cost += tables.linkCost[static_cast<size_t>(k)];
      }
    }
    for (size_t t = 0; t < transformers; ++t) {
      // Opened transformers return to idle, so each round starts from the same states and pays
      // capital costs afresh.
      if (work_.state[t] == 2) work_.state[t] = 0;
    }
    // Only a complete round strictly cheaper than the best so far replaces the plan's links; with
    // rounds <= 0 the result is false.
    if (good && cost < best) {
      best = cost;
      linked = true;
      plan_.SetLinks(work_.roundEntries, cost);
    }
  }
  return linked;
}

void TProblem::PrintTransformers(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  // old is 1 for a transformer with no capital cost; its node stations follow with their
  // connection costs, up to the shorter of the two lists.
  for (const auto& t : tables_.transformers) {
    std::fprintf(file, "%s old=%d po=%g cc=%g nlink=%d poo=%g\n", t->GetName().c_str(),
                 t->GetCapitalCost() == 0 ? 1 : 0, t->GetPower(), t->GetCapitalCost(), t->GetStationCount(),
                 t->GetUsedPower());
    const auto& stations = t->GetNodeStations();
    const auto& costs = t->GetConnectionCosts();
    for (size_t k = 0; k < stations.size() && k < costs.size(); ++k) {
      if (stations[k]) std::fprintf(file, "%s %g\n", stations[k]->GetName().c_str(), costs[k]);
    }
  }
}

}  // namespace fleetplan
