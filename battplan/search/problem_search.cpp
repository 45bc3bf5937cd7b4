// The two swarm searches of the battery engine: battery variants above n_max_var, and the
// overnight charging order (typ_pr 2).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "battplan/problem/problem.h"
#include "battplan/search/battery_seeds.h"
#include "battplan/solve/charging_order.h"
#include "common/lp/mas_options.h"
#include "common/optim/swarm.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "platform/clock.h"

namespace battplan {
namespace {

// The penalty of a variant that was not solved: above every real daily cost.
constexpr float kUnsolved = FLT_MAX;

// Carries the problem and pointers into its SolveState through the swarm's untyped data pointer to
// the objective. `kt` holds each e-bus's count of usable batteries, `current` receives the battery
// indices of the choice being evaluated, and `visits` counts the draws per e-bus and position.
struct VariantSearchContext {
  TProblem* problem;
  int level, station;
  std::span<const int32_t> kt;
  std::vector<int32_t>* current;
  std::vector<std::vector<int>>* visits;
  int calls = 0;
  bool whole = false;  // the solution must become current (the last evaluation), not only the cost
};

// Each coordinate becomes a battery position by floor and clamp; with Kt 4, 3.7 gives 3 and 4.0 is
// clamped to 3. GetIndBat turns that position into the e-bus's battery index, and the whole choice
// is solved as one variant. A result below 1 or a cost at or above kUnsolved gives kUnsolved, so
// the swarm ranks it below every solved variant.
float BatteryVariantObjective(void* data, float* position, int dimension, float) {
  auto& c = *static_cast<VariantSearchContext*>(data);
  const auto& ebuses = c.problem->Tables().ebuses;
  for (int i = 0; i < dimension; ++i) {
    // Bounds are 0 and Kt[i], so the last battery is drawn too; Kt[i] itself is the last.
    const int last = c.kt[static_cast<size_t>(i)] - 1;
    const int k = std::clamp(static_cast<int>(std::floor(position[i])), 0, last);
    ++(*c.visits)[static_cast<size_t>(i)][static_cast<size_t>(k)];
    (*c.current)[static_cast<size_t>(i)] =
        ebuses[static_cast<size_t>(i)]->GetIndBat(c.problem->Tables(), c.station, k, c.problem->Settings().wrt & 0x400);
  }
  ++c.calls;
  double value = DBL_MAX;
  // With `whole` false, a variant already in the cache returns its stored cost without being
  // solved again.
  const int r = c.problem->SolveVariant(c.level, c.station, *c.current, &value, c.whole);
  return r < 1 || value >= kUnsolved ? kUnsolved : static_cast<float>(value);
}

// With novel set, one particle runs npt·nit iterations and the break count becomes npt·nit_non;
// npt 100 and nit 1000 give 100000 iterations. CheckSearchShape rejects settings whose product
// does not fit in 32 bits. Otherwise npt particles run nit iterations.
common::Swarm MakeSwarm(const SolveSettings& s, int n, std::span<const float> lo, std::span<const float> hi,
                        void* data, float maxTime) {
  const int particles = s.novel ? 1 : s.npt;
  const int iterations = s.novel ? common::CountProduct(s.npt, s.nit) : s.nit;
  const int breakCount = s.novel ? common::CountProduct(s.npt, s.nit_non) : s.nit_non;
  return common::Swarm(n, lo, hi, data,
                       {.particles = particles, .iterations = iterations, .iterationsPerCall = iterations, .w = s.w,
                        .fiP = s.fiP, .fiG = s.fiG, .maxValue = kUnsolved, .novel = s.novel, .maxTime = maxTime,
                        .breakCount = breakCount});
}

}  // namespace

// `points` holds two starting choices of n coordinates each, laid end to end. The first n are the
// positions with the largest smax and the next n those with the smallest. The comparisons are
// strict, so on a tie the lower position is kept.
bool SeedBatteryChoices(const BatteryTables& tables, std::vector<float>& points, int station, bool trace) {
  const size_t n = tables.ebuses.size();
  points.assign(2 * n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    const int count = tables.ebuses[i]->GetNumBat(tables, station, trace);
    // With no usable battery, no variant exists at this station and the seeds are not used.
    if (count <= 0) return false;
    int largest = 0, smallest = 0;
    float hi = -FLT_MAX, lo = FLT_MAX;
    for (int k = 0; k < count; ++k) {
      const TEBus& ebus = *tables.ebuses[i];
      const int position = ebus.GetIndBat(tables, station, k, trace);
      const float smax = tables.batteries[static_cast<size_t>(ebus.GetBatteries()[static_cast<size_t>(position)])]->GetSmax();
      if (smax > hi) hi = smax, largest = k;
      if (smax < lo) lo = smax, smallest = k;
    }
    points[i] = static_cast<float>(largest);
    points[n + i] = static_cast<float>(smallest);
  }
  return true;
}

// Each e-bus's coordinate ranges from 0 to Kt[i], and the visit counts start from zero on every
// call. The swarm searches integer positions and starts from the two seeds when seeding succeeded.
// After the run, one more evaluation with `whole` set leaves `current` and `variant` holding the
// best choice and its solve. The value excludes the power cost, which Solve adds. If the swarm
// rejects its data, the result is false and the value stays kUnsolved.
bool TProblem::SearchBatteryVariants(int level, int station, double* value) {
  SolveState& s = solve_;
  const int n = tables_.EBusCount();
  std::vector<float> lo(static_cast<size_t>(n), 0.0f), hi(static_cast<size_t>(n));
  s.searchVisits.assign(static_cast<size_t>(n), {});
  for (int i = 0; i < n; ++i) {
    hi[static_cast<size_t>(i)] = static_cast<float>(s.kt[static_cast<size_t>(i)]);
    s.searchVisits[static_cast<size_t>(i)].assign(static_cast<size_t>(s.kt[static_cast<size_t>(i)]), 0);
  }
  std::vector<float> seeds;
  const bool seeded = SeedBatteryChoices(tables_, seeds, station, settings_.wrt & 0x400);
  VariantSearchContext context{this, level, station, s.kt, &s.current, &s.searchVisits};
  const int64_t start = platform::NowMs();
  common::Swarm swarm = MakeSwarm(settings_, n, lo, hi, &context, 600.0f);
  *value = kUnsolved;
  bool success = false;
  if (swarm.IsValidData(common::DebugLog())) {
    swarm.SetTypOpt(1);
    swarm.SetIntegerFlag(true);
    if (seeded) swarm.SetInitPositions(seeds, 2);
    s.searching = true;
    swarm.Run(BatteryVariantObjective);
    // Once more at the best position: that choice and its solution become the current ones.
    std::vector<float> best(swarm.GetGlobalBestPosition().begin(), swarm.GetGlobalBestPosition().end());
    context.whole = true;
    const float found = BatteryVariantObjective(&context, best.data(), n, 0);
    s.searching = false;
    *value = found;
    success = found < kUnsolved;
    // The cost is taken from the solved variant in double precision rather than from the float the
    // objective returns.
    if (success) *value = s.variant.value;
  }
  // This count includes the final evaluation at the best position.
  s.searchCalls = context.calls;
  if (common::DebugLog() && (settings_.wrt & 0x100)) {
    common::DebugPrintf("\nThe number of real iterations=%d best=%g ret=%d\n", swarm.GetIterationsRun(),
                        swarm.GetGlobalBestValue(), success ? 1 : 0);
    common::DebugPrintf("Time solution=%g sec\n\n", static_cast<double>(platform::NowMs() - start) * 0.001);
  }
  return success;
}

// Each e-bus becomes one job. It is released at the arrival of its last trip, is due at its first
// trip's departure plus 24 hours (6.0 gives 30.0), and takes its bus's charging time. The jobs
// share m chargers. typ_cr 1 minimizes the maximal tardiness, and any other value the total. If m
// is below 1, the result is kNoChargers with a message.
int TProblem::PlanChargingOrder(std::string* message) {
  const SolveSettings& s = settings_;
  if (s.m < 1) {
    if (message) *message = common::Sprintf("The number of chargers m=%d of the charging order is less than 1", s.m);
    return kNoChargers;
  }
  const int64_t start = platform::NowMs();
  ChargingOrderInput in;
  for (const auto& e : tables_.ebuses) {
    const auto& trips = e->GetTrips();
    in.due.push_back(tables_.trips[static_cast<size_t>(trips.front())]->GetDeparture() + 24.0f);
    in.release.push_back(tables_.trips[static_cast<size_t>(trips.back())]->GetArrival());
    in.processing.push_back(tables_.buses[static_cast<size_t>(e->GetBus())]->GetChargingTime());
  }
  in.m = s.m;
  in.maximal = s.typ_cr == 1;
  in.swarm = {s.nit, s.npt, s.novel, s.nit_non, s.w, s.fiP, s.fiG};
  const ChargingOrderResult r = RunChargingOrder(in);
  if (std::FILE* log = common::DebugLog(); log && r.valid) {
    const int n = tables_.EBusCount();
    std::fprintf(log, "\nNumber of e-buses=%d Number of stations=%d Criterion=<%s>\n", n, s.m,
                 in.maximal ? "Maximal tardiness" : "Total tardiness");
    std::vector<float> release(in.release), due(in.due);
    // The logged release and due times are shifted by the result's t0, so that they read on the
    // same scale as the completion times.
    for (float& v : release) v -= r.t0;
    for (float& v : due) v -= r.t0;
    common::PrintMas(log, r.keys.data(), 'f', n, common::TitledMas("pos"));
    common::PrintMas(log, r.completion.data(), 'f', n, common::TitledMas("S"));
    common::PrintMas(log, release.data(), 'f', n, common::TitledMas("arv"));
    common::PrintMas(log, due.data(), 'f', n, common::TitledMas("dep"));
    common::PrintMas(log, r.charger.data(), 'i', n, common::TitledMas("ind_station"));
    std::fprintf(log, "seq_on_station\n");
    for (int p = 0; p < n; ++p) std::fprintf(log, "%d ", r.order[static_cast<size_t>(p)] / s.m);
    std::fprintf(log, "\ntardines\n");
    for (float t : r.tardiness) std::fprintf(log, "%g ", t);
    std::fprintf(log, "\nfunc v=%g bst=%g\n", r.value, r.swarmBest);
  }
  common::DebugPrintf("\nThe number of real iterations=%d\nTime solution=%g sec\n", r.iterations,
                      static_cast<double>(platform::NowMs() - start) * 0.001);
  return 0;
}

}  // namespace battplan
