// The objectives of a plan (value, capital cost, operating cost, installed power) and the
// transformer costs of its links.
#include <vector>

#include "common/report/debug_log.h"
#include "common/table/station.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

// Sizes the stack arrays of station-type sums in this file, so `stationTypes_` must not exceed 256
// or `StationColumnSums` writes past them.
constexpr int kMaxStationTypes = 256;  // a bit set's size: the import allows no more

// Kind 1 gives the type's power, kind 2 its capital cost, and any other kind its operating cost,
// the same codes `SumStations` and `CalcFuncBus` take.
float StationFactor(const common::TStation& station, int kind) {
  return kind == 1 ? station.GetPower() : kind == 2 ? station.GetCapitalCost() : station.GetOperatingCost();
}

}  // namespace

// Fills `count` objectives, one to four: value, capital cost, operating cost and installed power.
// `objectives[0]` is written whatever `count` is. The column sums are built once and shared by the
// lambda, where `CalcCapitalCost`, `CalcOperatingCost` and `CalcPower` would each rebuild them
// through `SumStations`. Capital adds the link cost `cost_link_` to the bus and station capital,
// as `CalcCapitalCost` does.
bool TSolution::CalcObjectives(int count, float* objectives) const {
  float sums[kMaxStationTypes];
  StationColumnSums(sums);
  const auto& stations = problem_->Stations();
  auto stationSum = [&](int kind) {
    float total = 0;
    for (int c = 0; c < stationTypes_; ++c)
      total += sums[c] * StationFactor(*stations[static_cast<size_t>(c)], kind);
    return total;
  };
  const float value = CalcValue();
  const float capital = cost_link_ + (CalcFuncBus(2) + stationSum(2));
  const float operating = CalcFuncBus(3) + stationSum(3);
  objectives[0] = value;
  if (count > 1) objectives[1] = capital;
  if (count > 2) objectives[2] = operating;
  // Power is worked out only when four objectives are asked for.
  if (count > 3) objectives[3] = stationSum(1);
  const ProblemParams& params = problem_->Params();
  // A plan is feasible when capital is at most `ucc`, operating cost is at most `uoc` and its
  // value is non-zero. The objectives are written even when it is not feasible.
  return capital <= params.ucc && operating <= params.uoc && value != 0;
}

// Gives value, capital and operating cost. Index 0 is zeroed first and then rewritten by
// `CalcObjectives`.
bool TSolution::CalcObjectives3(float* objectives) const {
  objectives[0] = 0;
  return CalcObjectives(3, objectives);
}

// Each generated route `i` owns `n_r_b_[i]` consecutive pairs from `routeFirst_[i]`. Their served
// capacity is capped at the route's `pas_r` and weighted by `w_r`. For example, served 120 with
// `pas_r` 100 and `w_r` 2 adds 200.
float TSolution::CalcValue() const {
  float value = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    // A route with no pairs adds nothing, and its pair tables are not read.
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    const TRoute& route = *pairRoute_[static_cast<size_t>(first)];
    float served = ServedCapacity(first, count);
    const float pas = static_cast<float>(route.pas_r());
    if (served > pas) served = pas;
    value += route.w_r() * served;
  }
  return value;
}

float TSolution::CalcCapitalCost() const { return cost_link_ + (CalcFuncBus(2) + SumStations(2)); }

float TSolution::CalcOperatingCost() const { return CalcFuncBus(3) + SumStations(3); }

float TSolution::CalcPower() const { return SumStations(1); }

// `BN_jc_` is row-major, one row of `stationTypes_` counts per node station. `sums` gets one total
// per type column and must hold at least `stationTypes_` floats.
void TSolution::StationColumnSums(float* sums) const {
  const size_t types = static_cast<size_t>(stationTypes_);
  for (size_t c = 0; c < types; ++c) sums[c] = 0;
  if (bnConfined_) {
    // Ascending cells add each column in node station order, as the full walk does.
    for (size_t i = 0; i < stationCells_.size(); ++i)
      sums[static_cast<size_t>(cellType_[i])] += BN_jc_[static_cast<size_t>(stationCells_[i])];
    return;
  }
  for (size_t j = 0; j < static_cast<size_t>(nodeStations_); ++j) {
    for (size_t c = 0; c < types; ++c) sums[c] += BN_jc_[j * types + c];
  }
}

// Same total as the lambda in `CalcObjectives`, but it rebuilds the column sums on every call.
float TSolution::SumStations(int kind) const {
  float sums[kMaxStationTypes];
  StationColumnSums(sums);
  float total = 0;
  for (int c = 0; c < stationTypes_; ++c)
    total += sums[c] * StationFactor(*problem_->Stations()[static_cast<size_t>(c)], kind);
  return total;
}

// Sums `NV_rb_[k]` times the pair table for the kind over the first `n_var_sub_` pairs. Kind 1 is
// capacity, kind 2 capital, and any other kind operating cost. For example, 3 buses at capital 50
// add 150.
float TSolution::CalcFuncBus(int kind) const {
  // The pair tables hold cap_b, cv_cap_b and ce_rb of each pair.
  const std::vector<float>& factor = kind == 1 ? pairCapacity_ : kind == 2 ? pairCapital_ : pairOperating_;
  float total = 0;
  for (size_t k = 0; k < static_cast<size_t>(n_var_sub_); ++k) {
    const float x = NV_rb_[k];
    // Pairs with no buses are skipped, so their table entries are never read.
    if (x == 0) continue;
    // Only the operating kind checks `pairPosition_`. A pair whose position is negative is logged
    // and left out of the total.
    if (kind != 1 && kind != 2 && pairPosition_[k] < 0) {
      common::DebugPrintf("Error in calculation:CalcFuncBus\n");
      continue;
    }
    total += x * factor[k];
  }
  return total;
}

// Only node stations that hold some station and have no old station are checked. Each linked
// transformer's capital cost is counted once per plan, and only when its used power is 0. Every
// link adds its connection cost. The result is false when any checked station's link count differs
// from `m`. For example, with `m` = 1, a station linked to two transformers fails, but both
// connections are still costed.
bool TSolution::CheckTransformers(std::span<const int32_t> links, std::span<const float> stations,
                                  float& transformerCost, float& connectionCost) const {
  transformerCost = 0;
  connectionCost = 0;
  const auto& nodeStations = problem_->NodeStations();
  const auto& transformers = problem_->Transformers();
  const size_t types = static_cast<size_t>(stationTypes_);
  const size_t count = static_cast<size_t>(transformers_);
  // Marks transformers already costed, so a transformer shared by several stations is bought once.
  std::vector<uint8_t> met(count, 0);
  bool pass = true;
  for (size_t j = 0; j < static_cast<size_t>(nodeStations_); ++j) {
    bool loaded = false;
    for (size_t c = 0; c < types && !loaded; ++c) loaded = stations[j * types + c] > 0;
    if (!loaded || nodeStations[j]->HasOld()) continue;
    int linked = 0;
    for (size_t t = 0; t < count; ++t) {
      if (links[j * count + t] <= 0) continue;
      ++linked;
      if (!met[t]) {
        met[t] = 1;
        if (transformers[t]->GetUsedPower() == 0) transformerCost += transformers[t]->GetCapitalCost();
      }
      connectionCost += Tables().ConnectionCost(static_cast<int>(j), static_cast<int>(t));
    }
    if (linked != problem_->Params().m) pass = false;
  }
  return pass;
}

}  // namespace fleetplan
