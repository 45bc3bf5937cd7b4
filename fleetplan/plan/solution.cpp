// The plan itself: construction, copy, pairs and their tables, the setters of a stored
// result and the duplicate test.
#include "fleetplan/plan/solution.h"

#include <algorithm>
#include <cstring>

#include "common/sets/sorting.h"
#include "common/table/station.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"

namespace fleetplan {

namespace {

// The number of plans constructed and not yet destroyed, as returned by LiveCount.
int64_t livePlans = 0;

}  // namespace

int64_t TSolution::LiveCount() { return livePlans; }

// With a null problem only the counter changes. Otherwise the plan tables are prepared before the
// dimensions are read.
TSolution::TSolution(TProblem* problem) : problem_(problem) {
  ++livePlans;
  if (!problem_) return;
  problem_->PreparePlanTables();
  SetDims();
}

// The counts are copied before AllocArrays so that the arrays are sized to them, and then the
// arrays are overwritten. CalcPairTimes rebuilds the derived pair tables from the copied TC_rb_
// and CT_rb_ and resets T_rb_, so T_rb_ must be copied after it.
TSolution::TSolution(const TSolution* other) {
  ++livePlans;
  if (!other || !other->problem_) return;
  problem_ = other->problem_;
  SetDims();
  n_r_b_st_ = other->n_r_b_st_;
  n_var_sub_ = other->n_var_sub_;
  n_routes_gen_ = other->n_routes_gen_;
  n_v_st_gen_ = other->n_v_st_gen_;
  AllocArrays();
  PS_vc_ = other->PS_vc_;
  NV_rb_ = other->NV_rb_;
  ind_r_rb_ = other->ind_r_rb_;
  ind_b_rb_ = other->ind_b_rb_;
  n_r_b_ = other->n_r_b_;
  BN_jc_ = other->BN_jc_;
  L_jt_ = other->L_jt_;
  linkEntries_ = other->linkEntries_;
  cost_link_ = other->cost_link_;
  TC_rb_ = other->TC_rb_;
  CT_rb_ = other->CT_rb_;
  CalcPairTimes();
  T_rb_ = other->T_rb_;
}

TSolution::~TSolution() { --livePlans; }

// Returns the plan to an empty state for the current problem. clear keeps each vector's capacity,
// so refilling does not allocate again.
void TSolution::Recycle() {
  if (!problem_) return;
  problem_->PreparePlanTables();
  SetDims();
  for (auto* v : {&ATE_r_, &ATEB_r_, &NV_rb_, &BN_jc_, &CT_rb_, &T_rb_, &pairWeight_, &pairCapacity_,
                  &pairCapital_, &pairOperating_, &routeCapacityBound_, &workCapacity_, &workCapital_,
                  &workOperating_, &workKey_, &routeOperatedFor_})
    v->clear();
  for (auto* v : {&PS_vc_, &L_jt_, &TC_rb_, &ind_r_rb_, &ind_b_rb_, &n_r_b_, &ind_routes_gen_, &ind_rb_, &ind_v_st_,
                  &pos_v_st_, &pairStop_, &pairPosition_, &routeFirst_, &entryStation_, &pairOrder_, &stationCells_,
                  &entryCell_, &cellOld_, &cellUpper_, &cellStation_, &cellType_, &workOrder_, &touched_,
                  &linkEntries_})
    v->clear();
  routeGenerated_.clear();
  pairRoute_.clear();
  entryDepot_.clear();
  n_r_b_st_ = 0;
  n_routes_gen_ = 0;
  n_v_st_gen_ = 0;
  n_var_sub_ = 0;
  cost_link_ = 0;
  orderModProb_ = 0;
  bnConfined_ = false;
  operatedFor_ = 0;
}

void TSolution::SetDims() {
  graph_ = problem_->Graph();
  // A null graph gives 0 nodes.
  nodes_ = graph_ ? graph_->Count() : 0;
  transformers_ = static_cast<int>(problem_->Transformers().size());
  routes_ = problem_->RouteCount();
  busTypes_ = problem_->BusCount();
  stationTypes_ = static_cast<int>(problem_->Stations().size());
  nodeStations_ = static_cast<int>(problem_->NodeStations().size());
}

const PlanTables& TSolution::Tables() const { return problem_->GetPlanTables(); }

const TRoute& TSolution::Route(int r) const { return *problem_->Routes()[static_cast<size_t>(r)]; }

TRoute& TSolution::MutableRoute(int r) const { return *problem_->Routes()[static_cast<size_t>(r)]; }

void TSolution::ClearRoutes() {
  ind_routes_gen_.clear();
  // Unlike clear, this also releases the storage.
  ind_routes_gen_.shrink_to_fit();
}

// A pair is a generated route i with a bus type b whose ind_rb_ entry at i*busTypes_+b is
// positive. Each pair adds one entry per stop of its route, so a 6-stop route with 2 such types
// gives 2 pairs and 12 entries. Arrays are allocated only when there is at least one pair.
bool TSolution::CountPairs() {
  n_var_sub_ = 0;
  n_r_b_st_ = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const TRoute& route = Route(ind_routes_gen_[static_cast<size_t>(i)]);
    for (int b = 0; b < busTypes_; ++b) {
      if (ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_) + static_cast<size_t>(b)] > 0) {
        ++n_var_sub_;
        n_r_b_st_ += route.GetStopCount();
      }
    }
  }
  if (n_var_sub_ > 0) AllocArrays();
  return n_var_sub_ > 0;
}

// Per-stop tables have n_r_b_st_ entries and per-pair tables n_var_sub_. The work arrays hold 4
// slots per bus type, at least 4.
void TSolution::AllocArrays() {
  const size_t pairs = static_cast<size_t>(n_var_sub_);
  const size_t entries = static_cast<size_t>(n_r_b_st_);
  TC_rb_.assign(entries, -1);
  CT_rb_.assign(entries, 0.0f);
  T_rb_.assign(pairs, 0.0f);
  const size_t types = static_cast<size_t>(std::max(busTypes_, 1));
  workCapacity_.assign(4 * types, 0.0f);
  workCapital_.assign(4 * types, 0.0f);
  workOperating_.assign(4 * types, 0.0f);
  workKey_.assign(4 * types, 0.0f);
  workOrder_.assign(4 * types, 0);
  NV_rb_.assign(pairs, 0.0f);
  ind_r_rb_.assign(pairs, 0);
  ind_b_rb_.assign(pairs, 0);
  n_r_b_.assign(static_cast<size_t>(n_routes_gen_), 0);
  L_jt_.assign(static_cast<size_t>(nodeStations_) * static_cast<size_t>(transformers_), 0);
  linkEntries_.clear();
  linkEntries_.reserve(static_cast<size_t>(nodeStations_) * static_cast<size_t>(std::max(problem_->Params().m, 1)));
  BN_jc_.assign(static_cast<size_t>(nodeStations_) * static_cast<size_t>(stationTypes_), 0.0f);
  touched_.clear();
  touched_.reserve(entries);
  ATE_r_.assign(static_cast<size_t>(n_routes_gen_), 0.0f);
  ATEB_r_.assign(static_cast<size_t>(n_routes_gen_), 0.0f);
}

// PlanCharging runs first. Pairs then follow the order CountPairs counted, route by route with
// types ascending, so each route's pairs are contiguous and n_r_b_ holds their number. The arrays
// must already be sized by CountPairs.
bool TSolution::FillPairs() {
  const bool planned = PlanCharging();
  int k = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    int count = 0;
    for (int b = 0; b < busTypes_; ++b) {
      if (ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_) + static_cast<size_t>(b)] <= 0)
        continue;
      ind_r_rb_[static_cast<size_t>(k)] = ind_routes_gen_[static_cast<size_t>(i)];
      ind_b_rb_[static_cast<size_t>(k)] = b;
      ++k;
      ++count;
    }
    n_r_b_[static_cast<size_t>(i)] = count;
  }
  return planned;
}

// For each pair this sets its first stop entry, the bus position on the route, the weight,
// capacity, capital cost and operating cost. Its time T_rb_ is the route's d_rb at that position
// plus CT_rb_ of each entry that has a charging type, except the last stop. Entries with type -1
// get a station but no cell and no depot share.
void TSolution::CalcPairTimes() {
  const PlanTables& tables = Tables();
  const auto& stations = problem_->NodeStations();
  const bool typeFactor = problem_->Settings().typ_calc == 1;
  pairStop_.assign(static_cast<size_t>(n_var_sub_), 0);
  pairPosition_.assign(static_cast<size_t>(n_var_sub_), -1);
  pairWeight_.assign(static_cast<size_t>(n_var_sub_), 0.0f);
  T_rb_.assign(static_cast<size_t>(n_var_sub_), 0.0f);
  entryStation_.assign(static_cast<size_t>(n_r_b_st_), -1);
  entryDepot_.assign(static_cast<size_t>(n_r_b_st_), DepotShare{});
  routeFirst_.assign(static_cast<size_t>(n_routes_gen_), 0);
  pairRoute_.assign(static_cast<size_t>(n_var_sub_), nullptr);
  pairCapacity_.assign(static_cast<size_t>(n_var_sub_), 0.0f);
  pairCapital_.assign(static_cast<size_t>(n_var_sub_), 0.0f);
  pairOperating_.assign(static_cast<size_t>(n_var_sub_), 0.0f);
  stationCells_.clear();
  bnConfined_ = false;
  routeCapacityBound_.assign(static_cast<size_t>(n_routes_gen_), 0.0f);
  routeOperatedFor_.assign(static_cast<size_t>(n_routes_gen_), 0.0f);
  // Prefix sums, e.g. n_r_b_ = {2, 0, 3} gives routeFirst_ = {0, 2, 2}.
  int first = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    routeFirst_[static_cast<size_t>(i)] = first;
    first += n_r_b_[static_cast<size_t>(i)];
  }
  int entry = 0;
  for (int k = 0; k < n_var_sub_; ++k) {
    const int r = ind_r_rb_[static_cast<size_t>(k)];
    const int b = ind_b_rb_[static_cast<size_t>(k)];
    const TRoute& route = Route(r);
    pairRoute_[static_cast<size_t>(k)] = &MutableRoute(r);
    const int n = route.GetStopCount();
    const int position = route.GetBusPositions()[static_cast<size_t>(b)];
    pairStop_[static_cast<size_t>(k)] = entry;
    pairPosition_[static_cast<size_t>(k)] = position;
    pairWeight_[static_cast<size_t>(k)] = BusWeights(r, b);
    const TBus& type = *problem_->Buses()[static_cast<size_t>(b)];
    pairCapacity_[static_cast<size_t>(k)] = type.GetCapacity();
    pairCapital_[static_cast<size_t>(k)] = type.GetCapitalCost();
    if (position >= 0) pairOperating_[static_cast<size_t>(k)] = route.ce_rb()[static_cast<size_t>(position)];
    float time = position >= 0 ? route.d_rb()[static_cast<size_t>(position)] : 0.0f;
    const std::span<const int32_t> stopStations = tables.Stations(r);
    for (int s = 0; s < n; ++s) {
      const size_t e = static_cast<size_t>(entry + s);
      const int j = stopStations[static_cast<size_t>(s)];
      entryStation_[e] = j;
      // With the time bookkeeping, d_rb 100 and CT 5 at typed entries 0, 1 and 3 of 4 stops give
      // 110, since the last stop is excluded.
      const int c = TC_rb_[e];
      if (c == -1) continue;
      if (j >= 0) stationCells_.push_back(j * stationTypes_ + c);
      if (s < n - 1) time += CT_rb_[e];
      const TNodeStation* station = j >= 0 ? stations[static_cast<size_t>(j)].get() : nullptr;
      // A depot share is filled only at a depot with nonzero time in depot; the type factor is
      // used only when typ_calc is 1.
      if (station && station->IsDepot() && station->GetTimeInDepot() != 0) {
        DepotShare& share = entryDepot_[e];
        share.charge = station->GetChargingTime(problem_->Tables(), c, b);
        share.depotTime = station->GetTimeInDepot();
        if (typeFactor && position >= 0) share.factor = route.GetTypeFactors()[static_cast<size_t>(position)];
      }
    }
    T_rb_[static_cast<size_t>(k)] = time;
    entry += n;
  }
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const size_t begin = static_cast<size_t>(routeFirst_[static_cast<size_t>(i)]);
    float largest = 0;
    for (size_t k = begin; k < begin + static_cast<size_t>(count); ++k) largest = std::max(largest, pairCapacity_[k]);
    // The route's passengers plus the largest capacity among its pairs.
    routeCapacityBound_[static_cast<size_t>(i)] = static_cast<float>(Route(ind_r_rb_[begin]).pas_r()) + largest;
  }
  // Sorted and unique so that TableStationCells can find each code by lower_bound.
  std::sort(stationCells_.begin(), stationCells_.end());
  stationCells_.erase(std::unique(stationCells_.begin(), stationCells_.end()), stationCells_.end());
  TableStationCells();
  SortPairOrders();
}

// Per stop entry the position of its cell among the station cells; per cell the node
// station's old count and upper bound of that type (old count -1: the type is not allowed).
void TSolution::TableStationCells() {
  // A cell code is j*stationTypes_+c, e.g. with 3 types station 2 and type 1 give 7; 7/3 and 7%3
  // decode it. CalcPairTimes pushes codes under the same condition, so the search always lands on
  // an exact match.
  entryCell_.assign(static_cast<size_t>(n_r_b_st_), -1);
  for (size_t e = 0; e < entryCell_.size(); ++e) {
    const int32_t c = TC_rb_[e], j = entryStation_[e];
    if (c == -1 || j < 0) continue;
    const auto at = std::lower_bound(stationCells_.begin(), stationCells_.end(), j * stationTypes_ + c);
    entryCell_[e] = static_cast<int32_t>(at - stationCells_.begin());
  }
  cellOld_.assign(stationCells_.size(), -1);
  cellUpper_.assign(stationCells_.size(), 0);
  cellStation_.assign(stationCells_.size(), 0);
  cellType_.assign(stationCells_.size(), 0);
  for (size_t i = 0; i < stationCells_.size(); ++i) {
    cellStation_[i] = stationCells_[i] / stationTypes_;
    cellType_[i] = stationCells_[i] % stationTypes_;
    const TNodeStation& station = *problem_->NodeStations()[static_cast<size_t>(cellStation_[i])];
    const int32_t p = station.GetPositions()[static_cast<size_t>(cellType_[i])];
    // A type without a position keeps old count -1 and upper bound 0.
    if (p < 0) continue;
    cellOld_[i] = station.GetOldCounts()[static_cast<size_t>(p)];
    cellUpper_[i] = station.GetUpperBounds()[static_cast<size_t>(p)];
  }
  touched_.reserve(stationCells_.size());
}

// The processing order of the fitting when it goes by weight: it depends on the plan alone.
void TSolution::SortPairOrders() {
  // For each route its local pair indices are sorted by weight times 100000, with bit 2 of
  // mod_prob choosing the direction. A route has at most busTypes_ pairs, one per type, so the
  // keys fit in workKey_.
  const int modProb = problem_->Settings().mod_prob;
  orderModProb_ = modProb;
  pairOrder_.assign(static_cast<size_t>(n_var_sub_), 0);
  for (int i = 0; i < n_routes_gen_; ++i) {
    const size_t first = static_cast<size_t>(routeFirst_[static_cast<size_t>(i)]);
    const int count = n_r_b_[static_cast<size_t>(i)];
    std::span<int32_t> order(pairOrder_.data() + first, static_cast<size_t>(count));
    for (int p = 0; p < count; ++p) {
      order[static_cast<size_t>(p)] = p;
      workKey_[static_cast<size_t>(p)] = pairWeight_[first + static_cast<size_t>(p)] * 100000.0f;
    }
    common::SortIndexFloat(std::span<const float>(workKey_.data(), static_cast<size_t>(count)), order, 0, count,
                           (modProb & 2) == 0, 0.0001);
  }
}

// Capacity divided by capital plus operating cost and by charging time plus duration, e.g.
// 60/300/20 = 0.01; 0 when the type has no position on the route.
float TSolution::BusWeights(int route, int bus) const {
  const TRoute& r = Route(route);
  const int position = r.GetBusPositions()[static_cast<size_t>(bus)];
  if (position < 0) return 0.0f;
  const TBus& type = *problem_->Buses()[static_cast<size_t>(bus)];
  const float cost = type.GetCapitalCost() + r.ce_rb()[static_cast<size_t>(position)];
  const float time = Tables().ChargingTime(route, bus) + r.d_rb()[static_cast<size_t>(position)];
  return type.GetCapacity() / cost / time;
}

// Copies up to the shorter length, so a short input leaves the tail unchanged; bnConfined_ is
// reset.
void TSolution::SetBN(std::span<const float> bn) {
  std::copy_n(bn.begin(), std::min(bn.size(), BN_jc_.size()), BN_jc_.begin());
  bnConfined_ = false;
}

// After copying, every derived pair table is recomputed from the new types and times.
void TSolution::SetChargingPlan(std::span<const int32_t> types, std::span<const float> times) {
  std::copy_n(types.begin(), std::min(types.size(), TC_rb_.size()), TC_rb_.begin());
  std::copy_n(times.begin(), std::min(times.size(), CT_rb_.size()), CT_rb_.begin());
  CalcPairTimes();
}

// linkEntries_ is rebuilt as the ascending indices of positive links.
void TSolution::SetL(std::span<const int32_t> links) {
  std::copy_n(links.begin(), std::min(links.size(), L_jt_.size()), L_jt_.begin());
  linkEntries_.clear();
  for (size_t i = 0; i < L_jt_.size(); ++i) {
    if (L_jt_[i] > 0) linkEntries_.push_back(static_cast<int32_t>(i));
  }
}

void TSolution::SetATE(std::span<const float> ate) {
  std::copy_n(ate.begin(), std::min(ate.size(), ATE_r_.size()), ATE_r_.begin());
}

void TSolution::SetNV(std::span<const float> numbers) {
  std::copy_n(numbers.begin(), std::min(numbers.size(), NV_rb_.size()), NV_rb_.begin());
}

// Only listed entries are zeroed, so linkEntries_ must name every nonzero link.
void TSolution::ClearLinks() {
  for (int32_t e : linkEntries_) L_jt_[static_cast<size_t>(e)] = 0;
  linkEntries_.clear();
  cost_link_ = 0;
}

// The old links are zeroed before the new ones are set to 1, so entries shared by both stay 1.
void TSolution::SetLinks(std::span<const int32_t> entries, float cost) {
  for (int32_t e : linkEntries_) L_jt_[static_cast<size_t>(e)] = 0;
  linkEntries_.assign(entries.begin(), entries.end());
  for (int32_t e : linkEntries_) L_jt_[static_cast<size_t>(e)] = 1;
  cost_link_ = cost;
}

// Numbers are spread into a full route by type matrix, so pair order does not matter. Nonpositive
// numbers and out-of-range indices are left out, and then the link tables must match in size and
// bytes. The charging plan is not compared.
bool TSolution::IsEqual(const TSolution& other) const {
  const size_t size = static_cast<size_t>(routes_) * static_cast<size_t>(busTypes_);
  std::vector<float> mine(size, 0.0f), theirs(size, 0.0f);
  auto spread = [this](const TSolution& plan, std::vector<float>& matrix) {
    for (int k = 0; k < plan.n_var_sub_; ++k) {
      const float x = plan.NV_rb_[static_cast<size_t>(k)];
      const int r = plan.ind_r_rb_[static_cast<size_t>(k)];
      const int b = plan.ind_b_rb_[static_cast<size_t>(k)];
      if (x > 0 && r >= 0 && r < routes_ && b >= 0 && b < busTypes_)
        matrix[static_cast<size_t>(r) * static_cast<size_t>(busTypes_) + static_cast<size_t>(b)] = x;
    }
  };
  spread(*this, mine);
  spread(other, theirs);
  if (std::memcmp(mine.data(), theirs.data(), size * sizeof(float)) != 0) return false;
  return L_jt_.size() == other.L_jt_.size() &&
         std::memcmp(L_jt_.data(), other.L_jt_.data(), L_jt_.size() * sizeof(int32_t)) == 0;
}

// A zero divisor drops its term; e.g. objectives {10, 200, 50} with ucc 100 and uoc 50 give 10 +
// 0.5*(2+1) = 11.5.
float PlanScore(const float* objectives, float ucc, float uoc) {
  const float capital = ucc != 0 ? objectives[1] / ucc : 0.0f;
  const float operating = uoc != 0 ? objectives[2] / uoc : 0.0f;
  return objectives[0] + 0.5f * (capital + operating);
}

}  // namespace fleetplan
