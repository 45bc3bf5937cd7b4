/*
 * Finds an overnight charging order by particle swarm. RunChargingOrder shifts all release and due
 * times so that the earliest release is zero, fills a TardinessContext and hands it to the swarm
 * as opaque data. Each swarm evaluation calls Tardiness, which sorts one key per e-bus into an
 * order, schedules that order on the chargers in turn and returns the total or the largest
 * tardiness. After the run the best position is evaluated once more, so the context's per-e-bus
 * arrays then describe that best order.
 */
#include "battplan/solve/charging_order.h"

#include <algorithm>
#include <cfloat>

#include "common/optim/swarm.h"
#include "common/report/debug_log.h"

namespace battplan {
namespace {

// Scratch state shared by every evaluation. RunChargingOrder sizes the vectors once and each
// Tardiness call overwrites them, so after any call they describe the order last evaluated; freeAt
// has m entries, the others n.
struct TardinessContext {
  std::vector<OrderKey> keys;
  std::vector<float> release, due, processing;  // from the earliest release
  std::vector<float> completion, freeAt, tardiness;
  std::vector<int32_t> charger;
  int m = 1;
  bool maximal = false;
  common::Swarm* swarm = nullptr;
  int evaluations = 0;
};

// Sorting the keys with CompareKeys gives the order, and position p goes to charger p mod m,
// starting once that charger is free and the e-bus is released. Example with m = 2 and sorted
// e-buses A, B, C: A and B start on chargers 0 and 1, and C waits on charger 0 until A is done.
// Equal keys fall back to e-bus index, since key and second are the same value.
float Tardiness(TardinessContext& c, const float* x) {
  const size_t n = c.release.size();
  for (size_t i = 0; i < n; ++i) c.keys[i] = {x[i], x[i], static_cast<int32_t>(i)};
  std::sort(c.keys.begin(), c.keys.end(), CompareKeys);
  // Every evaluation starts with all chargers free at the shifted time zero.
  std::fill(c.freeAt.begin(), c.freeAt.end(), 0.0f);
  float total = 0, largest = 0;
  for (size_t p = 0; p < n; ++p) {
    const size_t e = static_cast<size_t>(c.keys[p].ebus);
    const size_t k = p % static_cast<size_t>(c.m);
    const float start = std::max(c.freeAt[k], c.release[e]);
    const float done = start + c.processing[e];
    // Finishing before the due time counts as zero, not as negative tardiness, so early e-buses
    // cannot offset late ones.
    const float late = std::max(0.0f, done - c.due[e]);
    c.freeAt[k] = done;
    c.completion[e] = done;
    c.charger[p] = static_cast<int32_t>(k);
    c.tardiness[e] = late;
    total += late;
    largest = std::max(largest, late);
  }
  ++c.evaluations;
  return c.maximal ? largest : total;
}

// The form of callback the swarm calls: data is the context passed to its constructor, and the
// last two arguments are not used.
float TardinessObjective(void* data, float* position, int, float) {
  auto& c = *static_cast<TardinessContext*>(data);
  const float value = Tardiness(c, position);
  // Tardiness is never negative, so zero is optimal and the search stops early.
  if (value == 0 && c.swarm) c.swarm->SetStopFlag(true);  // nothing can be better
  return value;
}

}  // namespace

bool CompareKeys(const OrderKey& a, const OrderKey& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.second != b.second) return a.second < b.second;
  return a.ebus < b.ebus;
}

ChargingOrderResult RunChargingOrder(const ChargingOrderInput& in) {
  ChargingOrderResult r;
  const size_t n = in.release.size();
  // With no e-buses or no charger the result comes back with valid false and empty arrays.
  if (n == 0 || in.m < 1) return r;
  TardinessContext c;
  // Times counted from the earliest release start at zero, matching freeAt's initial value; t0 is
  // kept in the result so a caller can shift them back.
  r.t0 = *std::min_element(in.release.begin(), in.release.end());
  for (size_t i = 0; i < n; ++i) {
    c.release.push_back(in.release[i] - r.t0);
    c.due.push_back(in.due[i] - r.t0);
  }
  c.processing = in.processing;
  c.keys.resize(n);
  c.completion.assign(n, 0), c.tardiness.assign(n, 0), c.charger.assign(n, 0);
  c.freeAt.assign(static_cast<size_t>(in.m), 0);
  c.m = in.m, c.maximal = in.maximal;
  const SwarmSettings& s = in.swarm;
  // In the novel mode one particle runs for npt x nit iterations (and npt x nitNon for the break
  // count) instead of npt particles for nit iterations.
  const int particles = s.novel ? 1 : s.npt;
  const int iterations = s.novel ? common::CountProduct(s.npt, s.nit) : s.nit;
  const int breakCount = s.novel ? common::CountProduct(s.npt, s.nitNon) : s.nitNon;
  common::Swarm swarm(static_cast<int>(n), c.release, c.due, &c,
                      {.particles = particles, .iterations = iterations, .iterationsPerCall = iterations, .w = s.w,
                       .fiP = s.fiP, .fiG = s.fiG, .maxValue = FLT_MAX, .novel = s.novel, .maxTime = 30.0f,
                       .breakCount = breakCount});
  // The pointer is set after construction so that the objective can raise the stop flag; the swarm
  // lives only inside this call.
  c.swarm = &swarm;
  if (!swarm.IsValidData(common::DebugLog())) return r;
  swarm.SetTypOpt(1);
  swarm.SetIntegerFlag(false);
  r.swarmBest = swarm.Run(TardinessObjective);
  std::vector<float> best(swarm.GetGlobalBestPosition().begin(), swarm.GetGlobalBestPosition().end());
  // The last evaluation in the swarm need not have been the best one, so re-evaluating refills
  // completion, charger, tardiness and keys for the best position; this call also counts in
  // evaluations.
  r.value = Tardiness(c, best.data());
  r.valid = true;
  common::SwarmResult result;
  swarm.GetResult(&result);
  r.iterations = result.iterationsRun;
  r.evaluations = c.evaluations;
  r.keys = best;
  for (const OrderKey& k : c.keys) r.order.push_back(k.ebus);
  r.completion = c.completion, r.charger = c.charger, r.tardiness = c.tardiness;
  return r;
}

}  // namespace battplan
