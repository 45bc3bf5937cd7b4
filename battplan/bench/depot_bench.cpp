// The battery planner at depot scale: generated depots of N e-buses (depot_generator.h), each
// e-bus fixed to one battery by "modfleet.txt" (the solve of typ_pr 7), planned once per N.
// Every model that the planner hands to LPSolveProbl is also solved by CBC alone, through its
// own C interface with its default settings, in the same run, so that the planner's time is
// reported as a ratio to the solver's bare work on the same models. Figures (CPU seconds):
//   solves            models handed to the solver
//   variants          battery variants solved (a repeated one is answered without a solve)
//   planner_s         the whole plan: import, models, solves, reports
//   s_per_solve       planner_s / solves
//   cbc_alone_s       the same models solved by CBC alone
//   planner_per_cbc   planner_s / cbc_alone_s
//   cost, station, level, chargers  the plan found (the same for every version of the planner)
//   max_rss_mb        the process's peak resident memory so far (run one N per process)
// Large N take minutes: choose them by filter, e.g. --benchmark_filter='DepotPlan/64$'.
// EBUS_DEPOT_CBC_ALONE=0 leaves out the CBC-alone solves (cbc_alone_s is then 0).
#include <Cbc_C_Interface.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battplan/bench/depot_generator.h"
#include "battplan/problem/problem.h"
#include "common/testing/bench_support.h"
#include "lp_solve_probl.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

using SolveFn = decltype(&LPSolveProbl);

// The library's own LPSolveProbl (the definition below stands in front of it).
SolveFn RealSolve() {
  static const SolveFn fn = [] {
    void* handle = dlopen(LINSOLVER_PATH, RTLD_NOW | RTLD_LOCAL);
    void* symbol = handle ? dlsym(handle, "LPSolveProbl") : nullptr;
    if (!symbol) {
      std::fprintf(stderr, "cannot load LPSolveProbl from %s\n", LINSOLVER_PATH);
      std::exit(1);
    }
    return reinterpret_cast<SolveFn>(symbol);
  }();
  return fn;
}

struct Tally {
  bool cbcAlone = true;
  int solves = 0;
  double cbcAloneS = 0;  // CPU seconds of the CBC-alone solves
  int disagreements = 0; // models where CBC alone found a solution and the library none, or the reverse
};
Tally tally;

// One model solved by CBC alone with its defaults, as a program that uses CBC directly would.
// Returns whether it found a solution; its CPU time goes to the tally.
bool SolveWithCbcAlone(int mip, double timeLimit, int numcols, int numrows, const double* obj, const double* rhs,
                       const char* sense, const int* matbeg, const int* matcnt, const int* matind,
                       const double* matval, const double* lb, const double* ub, const char* ctype) {
  const double start = CpuSeconds();
  std::vector<int> begin(static_cast<size_t>(numcols) + 1, 0), index;
  std::vector<double> value;
  for (int j = 0; j < numcols; ++j) {
    for (int k = matbeg[j]; k < matbeg[j] + matcnt[j]; ++k) index.push_back(matind[k]), value.push_back(matval[k]);
    begin[static_cast<size_t>(j) + 1] = static_cast<int>(index.size());
  }
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> rowLo(static_cast<size_t>(numrows)), rowUp(static_cast<size_t>(numrows));
  for (int i = 0; i < numrows; ++i) {
    rowLo[static_cast<size_t>(i)] = sense[i] == 'L' ? -inf : rhs[i];
    rowUp[static_cast<size_t>(i)] = sense[i] == 'G' ? inf : rhs[i];
  }
  Cbc_Model* model = Cbc_newModel();
  Cbc_setLogLevel(model, 0);
  Cbc_loadProblem(model, numcols, numrows, begin.data(), index.data(), value.data(), lb, ub, obj, rowLo.data(),
                  rowUp.data());
  if (mip)
    for (int j = 0; j < numcols; ++j)
      if (ctype[j] == 'B' || ctype[j] == 'I') Cbc_setInteger(model, j);
  if (timeLimit > 0) {
    Cbc_setParameter(model, "timeMode", "elapsed");
    Cbc_setMaximumSeconds(model, timeLimit);
  }
  Cbc_solve(model);
  const bool found = Cbc_bestSolution(model) != nullptr;
  Cbc_deleteModel(model);
  tally.cbcAloneS += CpuSeconds() - start;
  return found;
}

}  // namespace

// Every call of the planner comes here first: it is counted, passed on to the library, and
// then solved by CBC alone.
extern "C" int LPSolveProbl(const char* probname, int mip, int param, int wrt, int reserved5, char* work,
                            double timeLimit, double relGap, int numcols, int numrows, int reserved11,
                            const double* obj, const double* rhs, const char* sense, const int* matbeg,
                            const int* matcnt, const int* matind, const double* matval, const double* lb,
                            const double* ub, const char* ctype, const void* reserved22, double* x, double* objval,
                            double* bestobjval, double* gap, int reserved27) {
  const int status = RealSolve()(probname, mip, param, wrt, reserved5, work, timeLimit, relGap, numcols, numrows,
                                 reserved11, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, ctype, reserved22,
                                 x, objval, bestobjval, gap, reserved27);
  ++tally.solves;
  if (tally.cbcAlone) {
    const bool found = SolveWithCbcAlone(mip, timeLimit, numcols, numrows, obj, rhs, sense, matbeg, matcnt, matind,
                                         matval, lb, ub, ctype);
    if (found != (status == LP_SOLVED)) ++tally.disagreements;
  }
  return status;
}

namespace {

void DepotPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const char* env = std::getenv("EBUS_DEPOT_CBC_ALONE");
  tally = Tally{};
  tally.cbcAlone = !(env && std::string(env) == "0");
  const std::string dir = bench_support::ScratchDir() + "/depot" + std::to_string(n);
  battplan_bench::WriteDepot(dir, n);
  double plannerS = 0;
  int variants = 0;
  battplan::TBestResult best;
  for (auto _ : state) {
    tally.solves = 0, tally.cbcAloneS = 0, tally.disagreements = 0;
    const double start = CpuSeconds();
    battplan::TProblem problem(dir);
    if (problem.Import(battplan::ImportOptions{}) != 0) return state.SkipWithError("import failed");
    std::string message;
    if (problem.ImportModFleet(',', &message) != 0) return state.SkipWithError(message.c_str());
    problem.SolveAll();
    plannerS = CpuSeconds() - start - tally.cbcAloneS;
    variants = problem.Solved().variantsSolved;
    best = problem.Solved().best;
  }
  state.counters["solves"] = tally.solves;
  state.counters["variants"] = variants;
  state.counters["planner_s"] = plannerS;
  state.counters["s_per_solve"] = tally.solves ? plannerS / tally.solves : 0;
  state.counters["cbc_alone_s"] = tally.cbcAloneS;
  state.counters["planner_per_cbc"] = tally.cbcAloneS > 0 ? plannerS / tally.cbcAloneS : 0;
  state.counters["disagreements"] = tally.disagreements;
  state.counters["cost"] = best.kOpt > 0 ? best.value : 0;
  state.counters["station"] = best.station;
  state.counters["level"] = best.level;
  state.counters["chargers"] = best.kOpt;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::fprintf(stderr, "DepotPlan/%d cost=%.6f station=%d level=%d chargers=%d\n", n, best.value, best.station,
               best.level, best.kOpt);
}
BENCHMARK(DepotPlan)->Arg(4)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
