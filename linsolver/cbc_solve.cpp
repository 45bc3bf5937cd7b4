#include "linsolver/cbc_solve.h"

#include <Cbc_C_Interface.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "lp_solve_probl.h"

namespace linsolver {
namespace {

struct CbcDeleter {
  void operator()(Cbc_Model* model) const { Cbc_deleteModel(model); }
};
using CbcModelPtr = std::unique_ptr<Cbc_Model, CbcDeleter>;

// Secondary status of CBC after a stop on the time limit.
constexpr int kCbcStoppedOnTime = 4;

}  // namespace

SolveResult SolveWithCbc(const common::SparseModel& m, const SolverInput& in, const SolveOptions& options) {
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
  // The battery planner's models are solved at the root in most cases: CBC's lighter default
  // strategy (no extra probing and heuristics at the root) proves the same optima in about a
  // third of the time.
  Cbc_setParameter(model.get(), "strategy", "0");
  if (options.useCutoff) Cbc_setCutoff(model.get(), options.cutoff);
  Cbc_solve(model.get());

  SolveResult result;
  const double* best = Cbc_bestSolution(model.get());
  if (best) {
    result.status = LP_SOLVED;
    result.x.assign(best, best + m.numcols);
    result.objective = Cbc_getObjValue(model.get());
    result.bound = Cbc_getBestPossibleObjValue(model.get());
    result.gap = std::fabs(result.objective - result.bound) / std::max(1e-10, std::fabs(result.objective));
    result.text = Cbc_isProvenOptimal(model.get()) ? "CBC: optimal" : "CBC: stopped with a solution";
  } else if (Cbc_isProvenInfeasible(model.get())) {
    // With a cutoff, "infeasible" only says that nothing below the cutoff exists.
    result.status = options.useCutoff ? LP_CUTOFF : LP_INFEASIBLE;
    result.text = options.useCutoff ? "CBC: no solution below the cutoff" : "CBC: infeasible";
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
  } else if (options.useCutoff && Cbc_status(model.get()) == 0) {
    result.status = LP_CUTOFF;
    result.text = "CBC: no solution below the cutoff";
  } else {
    result.status = LP_NUMERICAL;
    result.text = "CBC: no solution";
  }
  return result;
}

}  // namespace linsolver
