// The charging solve on generated depots of 5 to 80 e-buses with 8 to 12 trips each: the model
// build (time and size), one solve in each mode, the solves per variant with and without the
// charger search of typ_cr bit 16, the swarm's variant evaluations per second, and the fixed
// cost of a solver call on a 2-column model. Our own share of a variant's time is the ratio of
// the model build (plus the layer's work) to the solver's time, from the same run.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battplan/problem/problem.h"
#include "common/testing/bench_support.h"
#include "common/text/sprintf.h"
#include "lp_solve_probl.h"
#include "platform/clock.h"

namespace {

std::string Hhmm(double hours) {
  const int h = static_cast<int>(hours);
  return common::Sprintf("%d.%02d", h, static_cast<int>((hours - h) * 60 + 0.5));
}

// n e-buses, each with 8 to 12 one-hour trips from 5.00 on, half an hour to an hour apart,
// 15 kWh a trip; two batteries (300 and 360 kWh) charging along one piece at a 50 kW charger,
// with a cycle cost of two pieces (so the mixed-integer model has binaries); a 1 MW connection.
std::unique_ptr<battplan::TProblem> Depot(int n, int typCr) {
  const std::string dir = bench_support::ScratchDir() + "/depot" + std::to_string(n);
  std::map<std::string, std::string> f;
  f["stations.txt"] = "Charger 50 kW,DC50,50,30000,1500\n";
  f["batteries.txt"] = "Battery 300,B1,30,300,50000\nDC50\n50\nBattery 360,B2,36,360,58000\nDC50\n50\n";
  f["fbatteries.txt"] = "B1\n0\n8\n50\n0\nB2\n0\n8\n50\n0\n";
  f["fcbatteries.txt"] = "B1\n10,50,100\n8000,4500,2500\nB2\n10,50,100\n8000,4500,2500\n";
  f["buses.txt"] = "Bus,BT\nB1,B2\n";
  f["routes.txt"] = "Route,R1,20\n";
  f["fpower.txt"] = "7,17,21,24\n1,0.8,0.5,1\n6,22,24\n0.08,0.16,0.08\n1000\n50000\n";
  int t = 0;
  for (int i = 0; i < n; ++i) {
    const int trips = 8 + i % 5;
    const std::string e = "EB" + std::to_string(i);
    f["fleet.txt"] += "E-bus " + e + "," + e + ",BT,1\nB1,B2\n";
    f["febuses.txt"] += e + "\n";
    std::string names;
    double at = 5.0 + (i % 7) * 0.25;
    for (int j = 0; j < trips; ++j, ++t) {
      const std::string name = "T" + std::to_string(t);
      f["trips.txt"] += "Trip " + name + "," + name + "," + Hhmm(at) + "," + Hhmm(at + 1) + "\nR1\n";
      names += (j ? "," : "") + name;
      at += 1.5 + ((i + j) % 3) * 0.25;
    }
    f["fleet.txt"] += names + "\n";
    for (int b = 0; b < 2; ++b) {
      for (int j = 0; j < trips; ++j) f["febuses.txt"] += b ? "36\n360\n1\n-15\n" : "30\n300\n1\n-15\n";
    }
  }
  std::filesystem::create_directories(dir);
  for (const auto& [name, text] : f) {
    std::FILE* file = std::fopen((dir + "/" + name).c_str(), "we");
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  auto problem = std::make_unique<battplan::TProblem>(dir);
  battplan::ImportOptions options;
  options.typ_cr = typCr;
  if (problem->Import(options) != 0) return nullptr;
  problem->Settings().typ_cr = typCr;
  problem->Settings().wrt = 0;
  problem->FormKPi(0, 0);
  for (auto& e : problem->Tables().ebuses) {
    e->SetBattery(0);
    e->SetChargingFunction(problem->Tables(), 0);
  }
  return problem;
}

// Mean milliseconds of a CBC call on a 2-column model (min x + y, x + y >= 1, x binary).
double FixedCallMs(int calls) {
  const double obj[] = {1, 1}, rhs[] = {1}, matval[] = {1, 1}, lb[] = {0, 0}, ub[] = {1, 1};
  const char sense[] = {'G'}, ctype[] = {'B', 'C'};
  const int matbeg[] = {0, 1}, matcnt[] = {1, 1}, matind[] = {0, 0};
  double x[2], objval = 0, bound = 0, gap = 0;
  char work[256];
  const int64_t start = platform::NowMs();
  for (int i = 0; i < calls; ++i) {
    benchmark::DoNotOptimize(LPSolveProbl("", 1, -1, 0, 0, work, 100.0, 0.0, 2, 1, 0, obj, rhs, sense, matbeg, matcnt,
                                          matind, matval, lb, ub, ctype, nullptr, x, &objval, &bound, &gap, 0));
  }
  return static_cast<double>(platform::NowMs() - start) / calls;
}

void ModelBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto problem = Depot(n, 24);
  if (!problem) return state.SkipWithError("import failed");
  battplan::TChargingModel model;
  for (auto _ : state) {
    battplan::BuildChargingModel(problem->Tables(), 0, {}, model);
    benchmark::DoNotOptimize(model.numnz);
  }
  state.counters["numcols"] = model.numcols;
  state.counters["numrows"] = model.numrows;
  state.counters["nnz"] = model.numnz;
  state.counters["delta_fixed_share"] = static_cast<double>(model.FixedDeltaColumns()) / model.layout.deltaCols;
}
BENCHMARK(ModelBuild)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// One variant (the first battery everywhere) solved for its chargers, as the variant loop does:
// the time in LPSolveProbl against the time of everything else (model build, capacity, the
// check, the chargers needed). mode 0: CBC on the mixed-integer model; 1: CLP on the linear one.
void VariantSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool lp = state.range(1) != 0;
  auto problem = Depot(n, static_cast<int>(state.range(2)));
  if (!problem) return state.SkipWithError("import failed");
  problem->Settings().lp = lp;
  const std::vector<int32_t> choice(static_cast<size_t>(n), 0);
  int64_t total = 0, solver = 0;
  int solves = 0, variants = 0;
  int chargers = 0;
  for (auto _ : state) {
    const int64_t start = platform::NowMs();
    const battplan::SolveState& s = problem->Solved();
    const int64_t solverBefore = s.solverMs;
    const int solvedBefore = s.lpSolved;
    double value = DBL_MAX;
    chargers = problem->SolveVariant(0, 0, choice, &value);
    total += platform::NowMs() - start;
    solver += s.solverMs - solverBefore;
    solves += s.lpSolved - solvedBefore;
    ++variants;
  }
  state.counters["chargers"] = chargers;
  state.counters["solves_per_variant"] = static_cast<double>(solves) / variants;
  state.counters["ms_per_variant"] = static_cast<double>(total) / variants;
  state.counters["ms_per_solve"] = solves ? static_cast<double>(solver) / solves : 0;
  state.counters["own_share"] = total > 0 ? static_cast<double>(total - solver) / static_cast<double>(total) : 0;
  // The fixed cost of the solver calls, measured here on a 2-column model, in this variant's time.
  const double fixedMs = FixedCallMs(200);
  state.counters["fixed_call_ms"] = fixedMs;
  state.counters["fixed_call_share"] = total > 0 ? fixedMs * solves / static_cast<double>(total) : 0;
}
BENCHMARK(VariantSolve)
    ->ArgsProduct({{5, 10, 20, 40}, {0, 1}, {24, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The swarm's variant search above n_max_var: variant evaluations per second.
void VariantSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto problem = Depot(n, 24);
  if (!problem) return state.SkipWithError("import failed");
  auto& s = problem->Settings();
  s.n_max_var = 0, s.npt = 4, s.nit = 2, s.nit_non = 2;
  int calls = 0;
  int64_t ms = 0;
  for (auto _ : state) {
    const int64_t start = platform::NowMs();
    problem->SolveAll();
    ms += platform::NowMs() - start;
    calls += problem->Solved().searchCalls;
  }
  state.counters["evaluations_per_s"] = ms > 0 ? 1000.0 * calls / static_cast<double>(ms) : 0;
}
BENCHMARK(VariantSearch)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
