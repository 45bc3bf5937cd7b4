#include "linsolver/cbc_solve.h"

#include <Cbc_C_Interface.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "lp_solve_probl.h"
#include "platform/clock.h"

namespace linsolver {
namespace {

struct CbcDeleter {
  void operator()(Cbc_Model* model) const { Cbc_deleteModel(model); }
};
using CbcModelPtr = std::unique_ptr<Cbc_Model, CbcDeleter>;

// Secondary status of CBC after a stop on the time limit.
constexpr int kCbcStoppedOnTime = 4;

// One CBC run of the model; `light` adds CBC's light strategy and the caller's cutoff.
SolveResult RunCbc(const common::SparseModel& m, const SolverInput& in, const SolveOptions& options, bool light) {
  CbcModelPtr model(Cbc_newModel());
  Cbc_setLogLevel(model.get(), 0);
  Cbc_loadProblem(model.get(), m.numcols, m.numrows, in.start.data(), in.index.data(), in.value.data(), m.lb.data(),
                  m.ub.data(), m.obj.data(), in.rowLower.data(), in.rowUpper.data());
  // A 'B' column keeps the caller's bounds: only integrality is added.
  for (int j : in.integerColumns) Cbc_setInteger(model.get(), j);
  if (options.timeLimit > 0) {
    // CBC counts CPU seconds unless told otherwise.
    Cbc_setParameter(model.get(), "timeMode", "elapsed");
    Cbc_setMaximumSeconds(model.get(), options.timeLimit);
  }
  if (options.relGap > 0) Cbc_setAllowableFractionGap(model.get(), options.relGap);
  if (options.withoutPresolve) Cbc_setParameter(model.get(), "preprocess", "off");
  if (light) {
    // CBC's lighter strategy (no extra probing and heuristics at the root) proves the same
    // optima in about a third of the time, but may return another optimal solution.
    Cbc_setParameter(model.get(), "strategy", "0");
    Cbc_setCutoff(model.get(), options.cutoff);
  }
  const int64_t start = platform::NowMs();
  Cbc_solve(model.get());
  // CBC stopped by its time limit in its preprocessing may call a feasible model infeasible
  // (status finished, "linear relaxation infeasible"): once the limit has passed, no
  // "infeasible" is trusted: it cannot be told from one that the limit cut short. The clock
  // counts whole milliseconds, so a run that may have reached the limit counts as one that did.
  const bool limitPassed =
      options.timeLimit > 0 && static_cast<double>(platform::NowMs() - start + 1) >= options.timeLimit * 1000.0;

  SolveResult result;
  const double* best = Cbc_bestSolution(model.get());
  if (best) {
    result.status = LP_SOLVED;
    result.x.assign(best, best + m.numcols);
    result.objective = Cbc_getObjValue(model.get());
    result.bound = Cbc_getBestPossibleObjValue(model.get());
    result.gap = std::fabs(result.objective - result.bound) / std::max(1e-10, std::fabs(result.objective));
    result.text = Cbc_isProvenOptimal(model.get()) ? "CBC: optimal" : "CBC: stopped with a solution";
  } else if (limitPassed && Cbc_status(model.get()) != 1) {
    result.status = LP_LIMIT_NO_SOLUTION;
    result.text = "CBC: time limit, no solution";
  } else if (Cbc_isProvenInfeasible(model.get())) {
    // With a cutoff, "infeasible" only says that nothing below the cutoff exists.
    result.status = light ? LP_CUTOFF : LP_INFEASIBLE;
    result.text = light ? "CBC: no solution below the cutoff" : "CBC: infeasible";
  } else if (Cbc_isContinuousUnbounded(model.get())) {
    result.status = LP_UNBOUNDED;
    result.text = "CBC: unbounded";
  } else if (Cbc_isAbandoned(model.get())) {
    result.status = LP_NUMERICAL;
    result.text = "CBC: abandoned";
  } else if (Cbc_status(model.get()) == 1) {
    result.status = LP_LIMIT_NO_SOLUTION;
    result.text = Cbc_secondaryStatus(model.get()) == kCbcStoppedOnTime ? "CBC: time limit, no solution"
                                                                        : "CBC: limit, no solution";
  } else if (light && Cbc_status(model.get()) == 0) {
    result.status = LP_CUTOFF;
    result.text = "CBC: no solution below the cutoff";
  } else {
    result.status = LP_NUMERICAL;
    result.text = "CBC: no solution";
  }
  return result;
}

}  // namespace

SolveResult SolveWithCbc(const common::SparseModel& m, const SolverInput& in, const SolveOptions& options) {
  // CBC at its defaults: among several optimal solutions, the one it returns is part of the
  // answer (a caller reads the solution, not only its cost).
  if (!options.useCutoff) return RunCbc(m, in, options, false);
  // A cutoff asks only whether something below it exists: the light strategy proves "nothing"
  // fast. When something does exist, the solution returned is that of the full solve, so that
  // the cutoff never changes which optimal solution the caller gets.
  SolveResult light = RunCbc(m, in, options, true);
  if (light.status != LP_SOLVED) return light;
  return RunCbc(m, in, options, false);
}

}  // namespace linsolver
