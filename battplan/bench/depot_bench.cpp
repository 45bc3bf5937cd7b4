// The battery planner at depot scale: generated depots of N e-buses (depot_generator.h), each
// e-bus fixed to one battery by "modfleet.txt" (the solve of typ_pr 7), planned once per N.
// Every model that the planner hands to LPSolveProbl is also solved by CBC alone, through its
// own C interface with its default settings, in the same run, so that the planner's time is
// reported as a ratio to the solver's bare work on the same models. Figures (CPU seconds; the
// planner's count those of the solver library's helper process too, where its solves run):
//   solves            models handed to the solver
//   variants          battery variants solved (a repeated one is answered without a solve)
//   planner_s         the whole plan: import, models, solves (in the helper), reports
//   s_per_solve       planner_s / solves
//   cbc_alone_s       the same models solved by CBC alone
//   planner_per_cbc   planner_s / cbc_alone_s
//   disagreements     models solved by one of the two only (0 expected)
//   cost, station, level, chargers  the plan found (the same for every version of the planner)
//   max_rss_mb        the process's peak resident memory so far (run one N per process)
// Large N take minutes: choose them by filter, e.g. --benchmark_filter='DepotPlan/64/' (the names
// end in "/iterations:1").
// EBUS_DEPOT_CBC_ALONE=0 leaves out the CBC-alone solves (cbc_alone_s is then 0);
// EBUS_DEPOT_TRACE=1 prints one line per solve (size, status, objective, bound, CPU time with
// the helper's);
// EBUS_DEPOT_LOG=<file> writes the planner's debug log there (wrt 0x100: every solve's m and costs);
// EBUS_DEPOT_DUMP=<folder> writes each model there as MPS ("solve<n>.mps", n from 1).
#include <Cbc_C_Interface.h>
#include <benchmark/benchmark.h>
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
#include "common/report/debug_log.h"
#include "common/testing/bench_support.h"
#include "common/testing/child_processes.h"
#include "linsolver/testing/library_solve.h"
#include "lp_solve_probl.h"

namespace {

using testing_support::CpuSecondsWithChildren;

// This process's own CPU seconds: CBC alone solves here.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Tally {
  bool cbcAlone = true;
  bool trace = false;  // one line per solve on stderr
  int solves = 0;
  double cbcAloneS = 0;  // CPU seconds of the CBC-alone solves
  int disagreements = 0; // models where CBC alone found a solution and the library none, or the
                         // reverse (solves cut off at the best plan's cost are left out)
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
  if (const char* dump = std::getenv("EBUS_DEPOT_DUMP")) {
    const std::string name = std::string(dump) + "/solve" + std::to_string(tally.solves);
    Cbc_writeMps(model, name.c_str());
  }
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
  const double start = tally.trace ? CpuSecondsWithChildren() : 0;
  const int status = linsolver_testing::LibrarySolve()(probname, mip, param, wrt, reserved5, work, timeLimit, relGap, numcols, numrows,
                                 reserved11, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, ctype, reserved22,
                                 x, objval, bestobjval, gap, reserved27);
  ++tally.solves;
  if (tally.trace) {
    std::fprintf(stderr, "solve %d: %d cols %d rows status %d objective %.6f bound %.6f cpu %.3f s\n", tally.solves,
                 numcols, numrows, status, status == LP_SOLVED ? *objval : 0.0, status == LP_SOLVED ? *bestobjval : 0.0,
                 CpuSecondsWithChildren() - start);
  }
  if (tally.cbcAlone) {
    const bool found = SolveWithCbcAlone(mip, timeLimit, numcols, numrows, obj, rhs, sense, matbeg, matcnt, matind,
                                         matval, lb, ub, ctype);
    // A solve cut off at the best plan's cost has nothing to say about the model's solutions.
    if (status != LP_CUTOFF && found != (status == LP_SOLVED)) ++tally.disagreements;
  }
  return status;
}

namespace {

void DepotPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const char* env = std::getenv("EBUS_DEPOT_CBC_ALONE");
  tally = Tally{};
  tally.cbcAlone = !(env && std::string(env) == "0");
  tally.trace = std::getenv("EBUS_DEPOT_TRACE") != nullptr;
  const std::string dir = bench_support::ScratchDir() + "/depot" + std::to_string(n);
  battplan_bench::WriteDepot(dir, n);
  double plannerS = 0;
  int variants = 0;
  battplan::TBestResult best;
  for (auto _ : state) {
    tally.solves = 0, tally.cbcAloneS = 0, tally.disagreements = 0;
    const double start = CpuSecondsWithChildren();
    battplan::TProblem problem(dir);
    if (problem.Import(battplan::ImportOptions{}) != 0) return state.SkipWithError("import failed");
    if (const char* log = std::getenv("EBUS_DEPOT_LOG")) {
      common::OpenDebugLog(log);
      problem.Settings().wrt = 0x100;
    }
    std::string message;
    if (problem.ImportModFleet(',', &message) != 0) return state.SkipWithError(message.c_str());
    problem.SolveAll();
    plannerS = CpuSecondsWithChildren() - start - tally.cbcAloneS;
    common::CloseDebugLog();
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
// The variant search above n_max_var: n_max_var 1 sends every station type and power level to
// the swarm, on examples/battery (0) or on a generated depot of N e-buses with all their
// batteries open (typ_pr 1), with 10 particles and 10 iterations without improvement.
// Figures as above, with `repeated`: variants asked for again.
void SwarmPlan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tally = Tally{};
  tally.cbcAlone = false;
  tally.trace = std::getenv("EBUS_DEPOT_TRACE") != nullptr;
  std::string dir = std::string(EBUS_SOURCE_DIR) + "/examples/battery";
  if (n > 0) {
    dir = bench_support::ScratchDir() + "/open" + std::to_string(n);
    battplan_bench::WriteDepot(dir, n);
  }
  double plannerS = 0;
  battplan::SolveState solved;
  for (auto _ : state) {
    tally.solves = 0;
    const double start = CpuSecondsWithChildren();
    battplan::TProblem problem(dir);
    if (problem.Import(battplan::ImportOptions{}) != 0) return state.SkipWithError("import failed");
    problem.DataDir() = bench_support::ScratchDir();  // the reports go to the scratch folder
    problem.Settings().n_max_var = 1;
    // A smaller swarm than the defaults (100 particles, 100 iterations without improvement), so
    // that the planner without its variant cache ends in minutes.
    problem.Settings().npt = 10, problem.Settings().nit_non = 10;
    problem.SolveAll();
    plannerS = CpuSecondsWithChildren() - start;
    solved = problem.Solved();
  }
  state.counters["solves"] = tally.solves;
  state.counters["variants"] = solved.variantsSolved;
  state.counters["repeated"] = solved.variantsRepeated;
  state.counters["planner_s"] = plannerS;
  state.counters["cost"] = solved.best.kOpt > 0 ? solved.best.value : 0;
  state.counters["chargers"] = solved.best.kOpt;
  std::string choice;
  for (int32_t c : solved.best.choice) choice += std::to_string(c);
  std::fprintf(stderr, "SwarmPlan/%d cost=%.6f station=%d level=%d chargers=%d choice=%s\n", n, solved.best.value,
               solved.best.station, solved.best.level, solved.best.kOpt, choice.c_str());
}
BENCHMARK(SwarmPlan)->Arg(0)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(DepotPlan)->Arg(4)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
