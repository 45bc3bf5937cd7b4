// Candidate generation: the route choice, the e-bus types of each route, the combinations
// of the enumeration schemes, the budget trim of the multi-start, and the old-fleet plan.
#include <algorithm>
#include <cmath>

#include "common/sets/next_index_vector.h"
#include "common/sets/roulette.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/generation_scratch.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem_link.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

constexpr int kRouletteResolution = 1000;

// Takes entry `index` out of the list: the last entry moves into its place.
void TakeOut(std::vector<int32_t>& list, size_t index) {
  // Entry order is not kept; the index must lie within a nonempty list.
  list[index] = list.back();
  list.pop_back();
}

}  // namespace

bool TSolution::Generate(int a) {
  const FleetSettings& settings = problem_->Settings();
  // meth picks the generation. 1 and 5 both enumerate the given combinations, 2 to 8 take the
  // ordered path with a fixed mode, and 4 and 8 pass settings.iter in place of a. Any other value
  // takes mode 0.
  switch (settings.meth) {
    case 1: return GenerateAll();
    case 2: return GenerateFixed(a);
    case 3: return GenerateOrdered(a, 2);
    case 4: return GenerateOrdered(settings.iter, 2);
    case 5: return GenerateGiven();
    case 6: return GenerateOrdered(a, 3);
    case 7: return GenerateOrdered(a, 4);
    case 8: return GenerateOrdered(settings.iter, 8);
    default: return GenerateDefault(a);
  }
}

bool TSolution::GenerateFixed(int a) { return GenerateOrdered(a, 1); }

bool TSolution::GenerateDefault(int a) { return GenerateOrdered(a, 0); }

bool TSolution::GenerateOrdered(int a, int mode) {
  GenerateSeeded(a, mode);
  return BuildPlan(a, mode);
}

void TSolution::GenerateSeeded(int a, int mode) {
  const SearchState& state = problem_->State();
  // Routes fixed in the search state override any choice and leave the generator unseeded.
  if (!state.selectedRoutes.empty()) {
    ind_routes_gen_ = state.selectedRoutes;
    n_routes_gen_ = static_cast<int>(ind_routes_gen_.size());
    return;
  }
  // Seeding with a·1000 makes the same a reproduce the same routes and the later draws.
  platform::Srand(static_cast<uint32_t>(a) * 1000u);
  GenerationScratch& scratch = problem_->Scratch();
  std::vector<int32_t>& chosen = scratch.chosenRoutes;
  chosen.clear();
  if (mode == 2 || mode == 3 || mode == 4 || mode == 8) {
    // Mode 2 enumerates route and type together from a: with 4 types, a=9 gives route 2 here and
    // type 1 in ChooseBusTypes. The other single-route modes use state.routeIndex, and an
    // out-of-range route falls back to 0.
    int route = mode == 2 ? a / std::max(busTypes_, 1) : state.routeIndex;
    if (route < 0 || route >= routes_) route = 0;
    chosen.push_back(route);
  } else {
    const auto& order = problem_->RouteOrder();
    // With gen_old set, routes at the first RoutesWithOld positions of RouteOrder are always
    // taken. Invalid routes also occupy positions but are never taken.
    const size_t leadingCount =
        problem_->Settings().gen_old != 0 ? static_cast<size_t>(problem_->RoutesWithOld()) : 0;
    std::vector<int32_t>& others = scratch.otherRoutes;
    others.clear();
    for (size_t i = 0; i < order.size(); ++i) {
      const int32_t r = order[i];
      if (!Route(r).IsValid()) continue;
      if (i < leadingCount) chosen.push_back(r);
      else others.push_back(r);
    }
    int draws = 0;
    if (mode == 1) {
      draws = problem_->Settings().n_add;
    } else {
      // Mode 0 draws a random count from 1 to the number of other routes.
      draws = others.empty() ? 1 : platform::Rand() % static_cast<int>(others.size()) + 1;
    }
    draws = std::min(draws, static_cast<int>(others.size()));
    const int32_t largest = state.largestBusCount;
    int64_t total = 0;
    std::vector<float>& weights = scratch.weights;
    std::vector<float>& shares = scratch.shares;
    for (int d = 0; d < draws; ++d) {
      weights.clear();
      for (int32_t r : others) weights.push_back(Route(r).w_r());
      const int pick = common::RouletteSelect(weights, shares, kRouletteResolution);
      if (pick < 0) break;
      const int32_t r = others[static_cast<size_t>(pick)];
      const auto& minimum = Route(r).min_nv_rb();
      int32_t m = largest;
      for (int32_t v : minimum) m = std::min(m, v);
      // A route joins only while the sum of the joined drawn routes' smallest minimum counts, each
      // capped at largestBusCount, stays within it; leading routes do not count toward it. A drawn
      // route leaves the list either way, so none is drawn twice.
      if (total + m <= largest) {
        chosen.push_back(r);
        total += m;
      }
      TakeOut(others, static_cast<size_t>(pick));
    }
  }
  ind_routes_gen_.assign(chosen.begin(), chosen.end());
  n_routes_gen_ = static_cast<int>(ind_routes_gen_.size());
}

void TSolution::ResetSites() {
  PS_vc_.assign(static_cast<size_t>(nodes_) * static_cast<size_t>(stationTypes_), 0);
  ind_v_st_.assign(static_cast<size_t>(nodes_), 0);
  pos_v_st_.assign(static_cast<size_t>(nodes_), -1);
  n_v_st_gen_ = 0;
}

bool TSolution::BuildPlan(int a, int mode) {
  if (!ChooseBusTypes(a, mode)) return false;
  ResetSites();
  if (!CollectSites() || !CountPairs() || !FillPairs()) return false;
  // Pair times are computed only after every earlier step has succeeded.
  CalcPairTimes();
  return true;
}

bool TSolution::GenerateAll() { return GenerateGiven(); }

bool TSolution::GenerateGiven() {
  ind_routes_gen_ = problem_->State().enumerationRoutes;
  n_routes_gen_ = static_cast<int>(ind_routes_gen_.size());
  return BuildFromCombination();
}

// Advances the odometer and gives each route the one bus type its valid-list slot names. Returns
// false with no routes, an odometer of another size, or when NextIndexVector returns false. A slot
// outside the valid list leaves its route without a type.
bool TSolution::BuildFromCombination() {
  std::vector<int32_t>& odometer = problem_->EnumerationOdometer();
  const std::vector<int32_t>& limits = problem_->State().enumerationCounts;
  if (odometer.size() != static_cast<size_t>(n_routes_gen_) || n_routes_gen_ == 0) return false;
  if (!common::NextIndexVector(odometer, limits)) return false;
  ind_rb_.assign(static_cast<size_t>(n_routes_gen_) * static_cast<size_t>(busTypes_), 0);
  for (int i = 0; i < n_routes_gen_; ++i) {
    const TRoute& route = Route(ind_routes_gen_[static_cast<size_t>(i)]);
    const auto& valid = route.GetValidList();
    const int32_t slot = odometer[static_cast<size_t>(i)];
    if (slot < 0 || static_cast<size_t>(slot) >= valid.size()) continue;
    const int32_t bus = route.B_r()[static_cast<size_t>(valid[static_cast<size_t>(slot)])];
    if (bus >= 0 && bus < busTypes_)
      ind_rb_[static_cast<size_t>(i) * static_cast<size_t>(busTypes_) + static_cast<size_t>(bus)] = 1;
  }
  ResetSites();
  if (!CollectSites() || !CountPairs() || !FillPairs()) return false;
  CalcPairTimes();
  return true;
}

// Keeps the longest leading run of routes whose cheapest feasible minimum fleet fits both
// remaining budgets. The capital and operating minima may come from different types. A budget of
// 1000 with minima 400 and 700 keeps one route.
void TSolution::TrimByBudget() {
  const ProblemParams& params = problem_->Params();
  float capital = params.ucc;
  float operating = params.uoc;
  size_t kept = 0;
  for (; kept < ind_routes_gen_.size(); ++kept) {
    const TRoute& route = Route(ind_routes_gen_[kept]);
    // The smallest needs start at the full budgets: a route whose cheapest type costs more
    // (or that has no feasible type) is kept when it comes first and then takes everything.
    float capitalNeed = params.ucc;
    float operatingNeed = params.uoc;
    for (int32_t position : route.GetValidList()) {
      const size_t p = static_cast<size_t>(position);
      if (!route.feas_rb()[p]) continue;
      const int32_t bus = route.B_r()[p];
      if (bus < 0 || bus >= busTypes_) continue;
      const float count = static_cast<float>(route.min_nv_rb()[p]);
      capitalNeed = std::min(capitalNeed, count * problem_->Buses()[static_cast<size_t>(bus)]->GetCapitalCost());
      operatingNeed = std::min(operatingNeed, count * route.ce_rb()[p]);
    }
    if (capitalNeed > capital || operatingNeed > operating) break;
    capital -= capitalNeed;
    operating -= operatingNeed;
  }
  ind_routes_gen_.resize(kept);
  n_routes_gen_ = static_cast<int>(kept);
}

// Returns an index into candidates, not a bus type, or a negative value from RouletteSelect.
int TSolution::PickBusType(int route, std::vector<int32_t>& candidates) {
  GenerationScratch& scratch = problem_->Scratch();
  std::vector<float>& weights = scratch.weights;
  weights.clear();
  for (int32_t bus : candidates) weights.push_back(BusWeights(route, bus));
  return common::RouletteSelect(weights, scratch.shares, kRouletteResolution);
}

bool TSolution::ChooseBusTypes(int a, int mode) {
  const size_t types = static_cast<size_t>(busTypes_);
  ind_rb_.assign(static_cast<size_t>(n_routes_gen_) * types, 0);
  const SearchState& state = problem_->State();
  auto set = [&](int i, int32_t bus) { ind_rb_[static_cast<size_t>(i) * types + static_cast<size_t>(bus)] = 1; };
  auto feasible = [&](const TRoute& route, int32_t bus) {
    const int32_t p = route.GetBusPositions()[static_cast<size_t>(bus)];
    return p >= 0 && route.feas_rb()[static_cast<size_t>(p)] != 0;
  };

  // Buses fixed in the search state go without a draw to every route on which they are feasible.
  if (!state.selectedBuses.empty()) {
    for (int i = 0; i < n_routes_gen_; ++i) {
      const TRoute& route = Route(ind_routes_gen_[static_cast<size_t>(i)]);
      for (int32_t bus : state.selectedBuses) {
        if (bus >= 0 && bus < busTypes_ && feasible(route, bus)) set(i, bus);
      }
    }
    return true;
  }
  if (mode == 0 || mode == 1) {
    // A valid state.busIndex is given to each route where it is feasible. Routes where it is not
    // get no type, and the call still succeeds.
    if (state.busIndex >= 0 && state.busIndex < busTypes_) {
      for (int i = 0; i < n_routes_gen_; ++i) {
        if (feasible(Route(ind_routes_gen_[static_cast<size_t>(i)]), state.busIndex)) set(i, state.busIndex);
      }
      return true;
    }
    std::vector<int32_t>& candidates = problem_->Scratch().busCandidates;
    for (int i = 0; i < n_routes_gen_; ++i) {
      const int32_t r = ind_routes_gen_[static_cast<size_t>(i)];
      const TRoute& route = Route(r);
      float need = static_cast<float>(route.pas_r());
      bool oldTaken = false;
      candidates.clear();
      for (size_t p = 0; p < route.B_r().size(); ++p) {
        const int32_t bus = route.B_r()[p];
        if (bus < 0 || bus >= busTypes_ || !route.feas_rb()[p]) continue;
        const float capacity = problem_->Buses()[static_cast<size_t>(bus)]->GetCapacity();
        // Types the route already runs are taken while each one's capacity is below the remaining
        // need, which shrinks by it. All other feasible types become candidates.
        if (route.HasOld() && route.nbo_rb()[p] >= 1) {
          if (capacity < need) {
            need -= capacity;
            set(i, bus);
            oldTaken = true;
          }
        } else {
          candidates.push_back(bus);
        }
      }
      // No draw is made when the need is covered, or in mode 1 once an old type is taken.
      if (!(need > 0) || (mode == 1 && oldTaken)) continue;
      // With no candidates nothing is drawn: the old types alone serve the route, if any.
      if (candidates.empty()) {
        if (!oldTaken) return false;
        continue;
      }
      // Mode 0 aims for a random count from 1 to the number of candidates; mode 1 aims for one.
      int m = mode == 0 ? platform::Rand() % static_cast<int>(candidates.size()) + 1 : 1;
      m = std::min(m, static_cast<int>(candidates.size()));
      // For a single type, the candidates are replaced by every in-range type of the valid list,
      // feasible or not; the ind_rb_ check below skips types already set.
      if (m == 1) {
        candidates.clear();
        for (int32_t position : route.GetValidList()) {
          const int32_t bus = route.B_r()[static_cast<size_t>(position)];
          if (bus >= 0 && bus < busTypes_) candidates.push_back(bus);
        }
      }
      int taken = 0;
      // Each candidate is drawn at most once. A drawn type is taken only if it is new to the route
      // and its capacity is below the remaining need, and it is removed either way.
      for (size_t draws = candidates.size(); draws > 0 && taken < m && !candidates.empty(); --draws) {
        const int pick = PickBusType(r, candidates);
        if (pick < 0) break;
        const int32_t bus = candidates[static_cast<size_t>(pick)];
        const size_t cell = static_cast<size_t>(i) * types + static_cast<size_t>(bus);
        const float capacity = problem_->Buses()[static_cast<size_t>(bus)]->GetCapacity();
        if (ind_rb_[cell] == 0 && capacity < need) {
          ind_rb_[cell] = 1;
          need -= capacity;
          ++taken;
        }
        TakeOut(candidates, static_cast<size_t>(pick));
      }
      // A route left with no type fails the whole generation.
      if (!oldTaken && taken == 0) return false;
    }
    return true;
  }
  // Single-route modes follow. Mode 2 takes the type from a, mode 3 takes every feasible type, and
  // the rest take state.busIndex or, when that is out of range, the route's first type.
  if (n_routes_gen_ == 0) return false;
  const TRoute& route = Route(ind_routes_gen_[0]);
  if (mode == 2) {
    const int32_t bus = a % std::max(busTypes_, 1);
    if (!route.IsBusValid(bus)) return false;
    set(0, bus);
    return true;
  }
  if (mode == 3) {
    for (int32_t bus = 0; bus < busTypes_; ++bus) {
      if (feasible(route, bus)) set(0, bus);
    }
    return true;
  }
  int32_t bus = state.busIndex;
  if (bus < 0 || bus >= busTypes_) bus = route.B_r().empty() ? -1 : route.B_r()[0];
  if (bus < 0 || bus >= busTypes_ || !route.IsBusValid(bus)) return false;
  set(0, bus);
  return true;
}

// Builds the plan of the existing fleet. Every route with old buses gets each old type as a pair,
// with station types from the route's old station rows and charging times looked up per stop. The
// plan is then checked and the linked subproblem run.
bool TSolution::FromOld(float* objectives) {
  ind_routes_gen_.clear();
  for (int r = 0; r < routes_; ++r) {
    if (Route(r).HasOld()) ind_routes_gen_.push_back(r);
  }
  n_routes_gen_ = static_cast<int>(ind_routes_gen_.size());
  const size_t types = static_cast<size_t>(busTypes_);
  ind_rb_.assign(static_cast<size_t>(n_routes_gen_) * types, 0);
  for (int i = 0; i < n_routes_gen_; ++i) {
    const TRoute& route = Route(ind_routes_gen_[static_cast<size_t>(i)]);
    for (size_t p = 0; p < route.B_r().size(); ++p) {
      const int32_t bus = route.B_r()[p];
      if (route.nbo_rb()[p] > 0 && bus >= 0 && bus < busTypes_)
        ind_rb_[static_cast<size_t>(i) * types + static_cast<size_t>(bus)] = 1;
    }
  }
  if (!CountPairs()) return false;
  const bool onlyTerm = problem_->Settings().only_term != 0;
  const auto& stations = problem_->NodeStations();
  int k = 0;
  int entry = 0;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int32_t r = ind_routes_gen_[static_cast<size_t>(i)];
    const TRoute& route = Route(r);
    const auto& stops = route.GetStops();
    const std::span<const int32_t> stopStations = Tables().Stations(r);
    int oldType = 0;
    int count = 0;
    for (size_t p = 0; p < route.B_r().size(); ++p) {
      if (route.nbo_rb()[p] <= 0) continue;
      const int32_t bus = route.B_r()[p];
      // The row index advances for every old type, including ones skipped below, so the rows stay
      // aligned with the old types.
      const std::span<const int32_t> row = route.GetOldStationRow(oldType++);
      if (bus < 0 || bus >= busTypes_) continue;
      ind_r_rb_[static_cast<size_t>(k)] = r;
      ind_b_rb_[static_cast<size_t>(k)] = bus;
      for (size_t s = 0; s < stops.size(); ++s) {
        const size_t e = static_cast<size_t>(entry) + s;
        const int32_t type = s < row.size() ? row[s] : -1;
        TC_rb_[e] = type;
        CT_rb_[e] = 0;
        const int j = stopStations[s];
        // Charging time stays 0 without a station type, stop station or stop. With only_term set,
        // it also stays 0 at stops that are neither terminal nor depot.
        if (type == -1 || j < 0 || !stops[s]) continue;
        if (onlyTerm && !stops[s]->IsTerminal() && !stops[s]->IsDepot()) continue;
        CT_rb_[e] = stations[static_cast<size_t>(j)]->GetChargingTime(problem_->Tables(), type, bus);
      }
      // Each pair takes stops.size() consecutive entries in TC_rb_ and CT_rb_.
      entry += static_cast<int>(stops.size());
      ++k;
      ++count;
    }
    n_r_b_[static_cast<size_t>(i)] = count;
  }
  CalcPairTimes();
  if (!Check()) return false;
  TLinkWork work(*this);
  // When the link fails, the objectives are still computed but false is returned.
  if (!TSubProblemLink(*this, work).Run()) {
    CalcObjectives(4, objectives);
    return false;
  }
  return CalcObjectives(4, objectives);
}

}  // namespace fleetplan
