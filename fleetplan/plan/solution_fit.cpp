// Evaluation of a position: randomized rounding, the fitting of the numbers of e-buses to
// each route's need, interval and the budgets, the capacity and interval checks, and the
// new charging stations. Runs once per swarm particle and iteration: allocates nothing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fleetplan/search/draw_below.h"
#include "fleetplan/plan/float_to_int.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

// The sums of the interval formula: F = sum of x/T (h/doc), D = sum of durations, N = sum
// of numbers, J = number of contributions, each started from the route's old e-buses.
struct IntervalSums {
  float F = 0, D = 0, N = 0, J = 0;

  // F, D and N start from the route's nvt_o, dr_o and nv_r_o, and J from GetOldTypes, so Value
  // gives a result even before any Add.
  explicit IntervalSums(const TRoute& route)
      : F(route.nvt_o()), D(route.dr_o()), N(static_cast<float>(route.nv_r_o())),
        J(static_cast<float>(route.GetOldTypes())) {}

  // A pair without duration does not count.
  void Add(float x, float t, bool truncate = false) {
    // A zero duration would divide by zero in F, so the pair is skipped whole and J does not count
    // it either.
    if (t == 0) return;
    F += x / t;
    D += t;
    // With truncate, only N drops the fraction and F still uses the full x: 2.7 buses at T=30 add
    // 0.09 to F but only 2 to N.
    N += truncate ? std::trunc(x) : x;
    J += 1;
  }
  // Adds the conventional vehicles the route currently operates, nvcn_rb with durations doc_rb, as
  // one contribution per type with a positive count.
  void AddVehicles(const TRoute& route) {
    const auto& counts = route.nvcn_rb();
    const auto& durations = route.doc_rb();
    for (size_t c = 0; c < counts.size(); ++c) {
      if (counts[c] <= 0) continue;
      const float h = static_cast<float>(counts[c]);
      F += h / durations[c];
      D += durations[c];
      N += h;
      J += 1;
    }
  }
  // typCalc 0 gives the reciprocal of the summed frequencies (F=0.25 gives 4). typCalc 1 gives
  // duration per vehicle per contribution (D=120, N=4, J=2 gives 15). Zero sums, and any other
  // typCalc, give 0.
  float Value(int typCalc) const {
    if (typCalc == 0) return F != 0 ? 1.0f / F : 0.0f;
    if (typCalc == 1) return J != 0 && N != 0 ? D / N / J : 0.0f;
    return 0.0f;
  }
};

}  // namespace

// With nov_sub at or below zero, the position is taken as it is, fractions included. Otherwise
// each of the n_var_sub_ values is rounded at random and written back both to NV_rb_ and to the
// caller's position, so the swarm goes on from the rounded point. Always returns true.
bool TSolution::SetPosition(float* position) {
  const FleetSettings& settings = problem_->Settings();
  const size_t n = static_cast<size_t>(n_var_sub_);
  if (settings.nov_sub <= 0) {
    std::copy_n(position, n, NV_rb_.begin());
    return true;
  }
  // pr_ceil_pso is the share of draws that round down. r takes the 100 values 0.00 to 0.99, and r
  // below it picks floor: with 0.3 and 2.4, draws 0.00–0.29 give 2 and the rest give 3. An
  // integral value stays the same either way.
  const float down = settings.pr_ceil_pso;
  for (size_t k = 0; k < n; ++k) {
    const float r = static_cast<float>(platform::Rand() % 100) * 0.01f;
    // Both roundings, then an indexed pick: the draw is a coin toss that no branch predicts.
    const float rounded[2] = {std::floor(position[k]), std::ceil(position[k])};
    const float x = rounded[r >= down ? 1 : 0];
    NV_rb_[k] = x;
    position[k] = x;
  }
  return true;
}

// FitCounts rewrites NV_rb_ and the routes' operated vehicles before the checks read them.
// CalcBothIntervals fills ATEB_r_, which CalcStations divides by. The order therefore matters, and
// the first failing step stops the rest.
bool TSolution::Check() {
  if (!FitCounts() || !CheckCapacity()) return false;
  return CalcBothIntervals() && CalcStations();
}

// operatedFor_ remembers the capacity last passed, so FitCounts can skip recomputing a route whose
// final served capacity is the same.
void TSolution::SetOperated(TRoute& route, float passengers) {
  route.SetOperatedVehicles(passengers, problem_->Tables());
  operatedFor_ = passengers;
}

// Sums capacity times number over the route's pairs in [first, first+count), skipping zero
// numbers.
float TSolution::ServedCapacity(int first, int count) const {
  float served = 0;
  for (int k = first; k < first + count; ++k) {
    const float x = NV_rb_[static_cast<size_t>(k)];
    if (x != 0) served += pairCapacity_[static_cast<size_t>(k)] * x;
  }
  return served;
}

float TSolution::NumberSum(int first, int count) const {
  float sum = 0;
  for (int k = first; k < first + count; ++k) sum += NV_rb_[static_cast<size_t>(k)];
  return sum;
}

// Routes are fitted in ind_routes_gen_ order against one shared pair of budgets, so earlier routes
// spend first and later ones get what remains. A route whose fit fails is zeroed and refunded, and
// the others keep theirs. Always returns true, so Check goes on to the capacity check.
bool TSolution::FitCounts() {
  float capital = problem_->Params().ucc;
  float operating = problem_->Params().uoc;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    const float capitalBefore = capital, operatingBefore = operating;
    // NaN compares unequal to every value, so unless the fit calls SetOperated, the second loop
    // always recomputes the route's operated vehicles.
    operatedFor_ = std::numeric_limits<float>::quiet_NaN();
    const bool fits = count == 1 ? FitSingleCount(first, capital, operating)
                                 : FitRouteCounts(first, count, capital, operating);
    if (!fits) {
      // The route stays without e-buses and gives back what it spent.
      std::fill_n(NV_rb_.begin() + first, count, 0.0f);
      capital = capitalBefore;
      operating = operatingBefore;
    }
    routeOperatedFor_[static_cast<size_t>(i)] = operatedFor_;
  }
  // The conventional vehicles still operated beside the final numbers, for the intervals
  // (unless the fitting left them computed for just that capacity: the same counts).
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    const float served = ServedCapacity(first, count);
    // These are equal only when the fit's last SetOperated used exactly this capacity. Otherwise
    // the route is reset to the final numbers; a failed route is reset at capacity 0.
    if (served != routeOperatedFor_[static_cast<size_t>(i)])
      pairRoute_[static_cast<size_t>(first)]->SetOperatedVehicles(served, problem_->Tables());
  }
  return true;
}

// Fits a route with a single pair. Its number is clamped into the range that the interval bound,
// the first vehicle capacity, the passenger need and both budgets allow, and the budgets are
// charged for the result. Returns false when the range is empty or the clamped number still misses
// ut.
bool TSolution::FitSingleCount(int pair, float& capitalBudget, float& operatingBudget) {
  const size_t k = static_cast<size_t>(pair);
  TRoute& route = *pairRoute_[k];
  const TBus& bus = *problem_->Buses()[static_cast<size_t>(ind_b_rb_[k])];
  const int typCalc = problem_->Settings().typ_calc;
  const float C = bus.GetCapacity(), K = bus.GetCapitalCost();
  const float E = route.ce_rb()[static_cast<size_t>(pairPosition_[k])];
  const float T = T_rb_[k];
  const float ut = route.ut_r();
  const float pas = static_cast<float>(route.pas_r());
  float x = NV_rb_[k];

  IntervalSums provisional(route);
  provisional.Add(x, T);
  // The provisional interval counts the conventional vehicles still operated beside the truncated
  // capacity x*C: 2.5 buses of 40 seats serve 100.
  const int32_t served = TruncToInt(x * C);
  if (served > 0) {
    SetOperated(route, static_cast<float>(served));
    provisional.AddVehicles(route);
  }
  const float a = provisional.Value(typCalc);
  // A capacity already above the need, with the interval still over ut, is rejected before any
  // bound is computed.
  if (x * C > pas && a > ut) return false;

  const float F0 = route.nvt_o(), D0 = route.dr_o();
  const float N0 = static_cast<float>(route.nv_r_o()), J0 = static_cast<float>(route.GetOldTypes());
  int32_t lower = 0;
  // Smallest count meeting ut. For typCalc 0, F0 + x/T ≥ 1/ut gives x ≥ (1/ut − F0)·T, so ut=10,
  // F0=0.05, T=60 gives 3. For typCalc 1, x ≥ (D0+T)/(J0+1)/ut − N0, so D0=60, T=60, J0=1, ut=10,
  // N0=2 gives 4.
  if (typCalc == 0) lower = CeilToInt((1.0f / ut - F0) * T);
  else if (typCalc == 1) lower = CeilToInt((D0 + T) / (J0 + 1) / ut - N0);
  // The count must also carry the route's first vehicle capacity: 90 with C=40 needs 3.
  lower = std::max(lower, CeilToInt(route.GetFirstVehicleCapacity() / C));
  // The count may not exceed the need rounded up, nor what either budget affords. pas=250 with
  // C=80 gives 4, and a capital budget of 1000 at K=300 gives 3.
  const int32_t upper = std::min({CeilToInt(pas / C), FloorToInt(capitalBudget / K), FloorToInt(operatingBudget / E)});
  if (lower > upper) return false;
  x = std::clamp(x, static_cast<float>(lower), static_cast<float>(upper));
  capitalBudget -= x * K;
  operatingBudget -= x * E;
  NV_rb_[k] = x;

  // The final interval leaves out the conventional vehicles. The provisional value a stands only
  // when the sums are zero.
  float interval = a;
  if (typCalc == 0) {
    const float sum = F0 + (T != 0 ? x / T : 0.0f);
    if (sum != 0) interval = 1.0f / sum;
  } else if (typCalc == 1 && N0 + x != 0) {
    interval = (T + D0) / (N0 + x) / (J0 + 1);
  }
  return interval <= ut;
}

bool TSolution::FitRouteCounts(int first, int count, float& capitalBudget, float& operatingBudget) {
  const size_t n = static_cast<size_t>(count);
  const size_t s = static_cast<size_t>(first);
  TRoute& route = *pairRoute_[s];
  const FleetSettings& settings = problem_->Settings();
  const int typCalc = settings.typ_calc;
  const float ut = route.ut_r();
  const float pas = static_cast<float>(route.pas_r());
  auto capacity = [&](size_t k) { return pairCapacity_[k]; };
  auto capital = [&](size_t k) { return pairCapital_[k]; };
  auto operating = [&](size_t k) { return pairOperating_[k]; };

  // 1. Processing order: by weight it is fixed with the plan.
  std::span<const int32_t> order(pairOrder_.data() + s, n);
  // The weight order in pairOrder_ is re-sorted only when mod_prob differs from orderModProb_, the
  // value used in the last sort.
  if (settings.mod_prob >= 1 && settings.mod_prob != orderModProb_) SortPairOrders();
  // Below 1, each call draws a fresh random permutation. workOrder_ holds the drawn order in its
  // first n slots and the remaining candidates in the next n, and each draw fills its hole with
  // the last candidate. For n=3 this is a pick among 3, then among 2, then the one left.
  if (settings.mod_prob < 1) {
    std::span<int32_t> drawn(workOrder_.data(), n);
    std::span<int32_t> candidates(workOrder_.data() + n, n);
    for (size_t i = 0; i < n; ++i) candidates[i] = static_cast<int32_t>(i);
    size_t place = 0;
    for (size_t i = n - 1; i >= 1; --i) {
      const size_t j = DrawBelow(static_cast<uint32_t>(i + 1));
      drawn[place++] = candidates[j];
      candidates[j] = candidates[i];
    }
    drawn[place] = candidates[0];
    order = drawn;
  }

  // 2. What the pairs after each position would supply, and the provisional interval.
  IntervalSums all(route);
  float capAfter = 0, capitalAfter = 0, operatingAfter = 0;
  // Walking backward, each slot gets the totals of the pairs after it before its own are added.
  // Capacities 100, 80, 60 in order give workCapacity_ 140, 60, 0. The same loop sums the
  // provisional interval over all pairs.
  for (size_t pos = n; pos-- > 0;) {
    const size_t k = s + static_cast<size_t>(order[pos]);
    workCapacity_[pos] = capAfter;
    workCapital_[pos] = capitalAfter;
    workOperating_[pos] = operatingAfter;
    const float x = NV_rb_[k];
    capAfter += capacity(k) * x;
    capitalAfter += capital(k) * x;
    operatingAfter += operating(k) * x;
    all.Add(x, T_rb_[k]);
  }
  // As for a single pair, a capacity over the need with the interval still over ut is rejected at
  // once.
  if (capAfter > pas && all.Value(typCalc) > ut) return false;

  // 3. The numbers in processing order against the open need and the budgets.
  float need = pas;
  float served = 0;
  IntervalSums sums(route);
  for (size_t pos = 0; pos < n; ++pos) {
    const size_t k = s + static_cast<size_t>(order[pos]);
    float x = NV_rb_[k];
    // Non-positive numbers, and NaN, are skipped and keep their value.
    if (!(x > 0)) continue;
    const float C = capacity(k), K = capital(k), E = operating(k);
    const float later = workCapacity_[pos];
    // When the later pairs alone cover the need, this pair gets none. Otherwise it is cut to what
    // they leave open: need 250, later 140, C=40, x=4 overshoots to 300 and drops to
    // floor(110/40)=2. Each budget is cut the same way, reserving the later pairs' costs.
    if (need <= later) {
      x = 0;
    } else {
      if (x * C + later > need) x = static_cast<float>(FloorToInt((need - later) / C));
      const float laterK = workCapital_[pos], laterE = workOperating_[pos];
      if (capitalBudget <= laterK) x = 0;
      else if (x * K + laterK > capitalBudget) x = std::min(x, static_cast<float>(FloorToInt((capitalBudget - laterK) / K)));
      if (operatingBudget <= laterE) x = 0;
      else if (x * E + laterE > operatingBudget) x = std::min(x, static_cast<float>(FloorToInt((operatingBudget - laterE) / E)));
      need -= x * C;
      served += x * C;
      capitalBudget -= x * K;
      operatingBudget -= x * E;
    }
    NV_rb_[k] = x;
    if (x != 0) sums.Add(x, T_rb_[k]);
  }

  // More e-buses for the first used pair that can take t of them within both budgets; the
  // budgets, N and J stay. False when none can.
  float added = 0;
  // Returns after the first pair it tops up, so at most one pair grows per call. It adds t =
  // ceil(open/C) buses, so 30 open at C=40 adds 1. The addition is counted in added and in F.
  auto addBuses = [&](float open) {
    for (size_t pos = 0; pos < n; ++pos) {
      const size_t k = s + static_cast<size_t>(order[pos]);
      if (!(NV_rb_[k] > 0)) continue;
      const float C = capacity(k);
      const float t = static_cast<float>(CeilToInt(open / C));
      if (t * capital(k) > capitalBudget || t * operating(k) > operatingBudget) continue;
      NV_rb_[k] += t;
      added += t * C;
      if (T_rb_[k] != 0) sums.F += t / T_rb_[k];
      return true;
    }
    return false;
  };
  // 4. The largest conventional vehicle must be replaced.
  const float M = route.GetFirstVehicleCapacity();
  // If no pair can afford this top-up, the route fails.
  if (served < M && !addBuses(M - served)) return false;
  // 5. The need left open.
  if (need > 0) {
    // The rest is topped up only on routes with old buses and with gen_old above 1. A failed
    // top-up is ignored and the need stays open.
    if (route.HasOld() && settings.gen_old > 1) addBuses(need);
    // The served capacity plus the top-ups, with the open need truncated: pas 250, need 30.5 and
    // added 40 give 260. With the need fully met, SetOperated does not run here, so operatedFor_
    // stays NaN and FitCounts recomputes the route.
    const float total = pas - std::trunc(need) + added;
    if (total > 0) {
      SetOperated(route, total);
      sums.AddVehicles(route);
    }
  }
  return sums.Value(typCalc) <= ut;
}

// Each route's served capacity must stay within routeCapacityBound_; the first route over it fails
// the check.
bool TSolution::CheckCapacity() const {
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    if (ServedCapacity(first, count) > routeCapacityBound_[static_cast<size_t>(i)]) return false;
  }
  return true;
}

// truncate drops fractional numbers from N only; vehicles adds the route's conventional vehicles
// before the value is taken.
float TSolution::RouteInterval(int first, int count, bool truncate, bool vehicles) const {
  const TRoute& route = *pairRoute_[static_cast<size_t>(first)];
  IntervalSums sums(route);
  for (int k = first; k < first + count; ++k) {
    const float x = NV_rb_[static_cast<size_t>(k)];
    if (x != 0) sums.Add(x, T_rb_[static_cast<size_t>(k)], truncate);
  }
  if (vehicles) sums.AddVehicles(route);
  return sums.Value(problem_->Settings().typ_calc);
}

void TSolution::CalcIntervalsEBus() {
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    // Routes without pairs, or whose numbers sum to zero, get interval 0.
    const int first = count > 0 ? routeFirst_[static_cast<size_t>(i)] : 0;
    ATEB_r_[static_cast<size_t>(i)] =
        count > 0 && NumberSum(first, count) != 0 ? RouteInterval(first, count, true, false) : 0.0f;
  }
}

// Every route is computed even after one exceeds its ut, so ATE_r_ is filled completely; any such
// route makes the result false.
bool TSolution::CalcIntervals() {
  bool pass = true;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    float interval = 0;
    if (count > 0) {
      const int first = routeFirst_[static_cast<size_t>(i)];
      if (NumberSum(first, count) != 0) {
        interval = RouteInterval(first, count, true, true);
        if (interval > pairRoute_[static_cast<size_t>(first)]->ut_r()) pass = false;
      }
    }
    ATE_r_[static_cast<size_t>(i)] = interval;
  }
  return pass;
}

// Does the work of the two methods above in one pass. The e-bus interval comes from the sums
// before the conventional vehicles are added and the full interval from the sums after, giving the
// same values RouteInterval gives.
bool TSolution::CalcBothIntervals() {
  const int typCalc = problem_->Settings().typ_calc;
  bool pass = true;
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    float eBus = 0, interval = 0;
    if (count > 0) {
      const int first = routeFirst_[static_cast<size_t>(i)];
      if (NumberSum(first, count) != 0) {
        const TRoute& route = *pairRoute_[static_cast<size_t>(first)];
        IntervalSums sums(route);
        for (int k = first; k < first + count; ++k) {
          const float x = NV_rb_[static_cast<size_t>(k)];
          if (x != 0) sums.Add(x, T_rb_[static_cast<size_t>(k)], true);
        }
        eBus = sums.Value(typCalc);
        sums.AddVehicles(route);
        interval = sums.Value(typCalc);
        if (interval > route.ut_r()) pass = false;
      }
    }
    ATEB_r_[static_cast<size_t>(i)] = eBus;
    ATE_r_[static_cast<size_t>(i)] = interval;
  }
  return pass;
}

bool TSolution::CalcStations() {
  // Writes go only to cells listed in stationCells_. After the first full clear, zeroing those
  // cells is enough, also after an earlier call returned early.
  if (bnConfined_) {
    for (int32_t cell : stationCells_) BN_jc_[static_cast<size_t>(cell)] = 0.0f;
  } else {
    std::fill(BN_jc_.begin(), BN_jc_.end(), 0.0f);
  }
  bnConfined_ = true;
  touched_.clear();
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    const TRoute& route = *pairRoute_[static_cast<size_t>(first)];
    const float interval = ATEB_r_[static_cast<size_t>(i)];
    const size_t stops = static_cast<size_t>(route.GetStopCount());
    for (int k = first; k < first + count; ++k) {
      const float x = NV_rb_[static_cast<size_t>(k)];
      if (!(x > 0)) continue;
      const float old = static_cast<float>(route.nbo_rb()[static_cast<size_t>(pairPosition_[static_cast<size_t>(k)])]);
      const size_t begin = static_cast<size_t>(pairStop_[static_cast<size_t>(k)]);
      for (size_t e = begin; e < begin + stops; ++e) {
        const int32_t at = entryCell_[e];
        if (at < 0) continue;
        float load;
        const DepotShare& depot = entryDepot_[e];
        if (depot.charge >= 0) {
          // Depot stops scale the route's old plus new buses by charge over depotTime: 3+2 buses
          // with charge 2 and depotTime 10 give 1.
          load = (old + x) * depot.charge / depot.depotTime;
          if (depot.factor != 1.0f) load *= depot.factor;
        } else {
          if (interval == 0) return false;  // no interval to share
          // Other stops take charging time per e-bus interval from ATEB_r_: 6 over 12 gives 0.5.
          load = CT_rb_[e] / interval;
        }
        float& cell = BN_jc_[static_cast<size_t>(stationCells_[static_cast<size_t>(at)])];
        // touched_ records each cell when it first turns nonzero, so the rounding pass visits only
        // loaded cells.
        if (cell == 0 && load != 0) touched_.push_back(at);
        cell += load;
      }
    }
  }
  const float ceilFraction = problem_->Settings().pr_ceil_rnd;
  for (int32_t at : touched_) {
    float& cell = BN_jc_[static_cast<size_t>(stationCells_[static_cast<size_t>(at)])];
    const float v = cell;
    int32_t n = TruncToInt(v);
    // Rounds up only when the fraction exceeds pr_ceil_rnd: 2.3 gives 3 at 0.2 but 2 at 0.5.
    if (v - std::floor(v) > ceilFraction) ++n;
    if (n == 0) {
      cell = 0;
      continue;
    }
    const int32_t old = cellOld_[static_cast<size_t>(at)];
    if (old < 0) return false;  // a station type the node station does not allow
    // The cell's existing stations plus the needed ones must fit within cellUpper_. The cell then
    // keeps only the new ones, never below zero: a need of 3 with 1 existing stores 2.
    if (cellUpper_[static_cast<size_t>(at)] < old + n) return false;
    cell = static_cast<float>(std::max(n - old, 0));
  }
  return true;
}

}  // namespace fleetplan
