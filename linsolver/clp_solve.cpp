/*
 * Loads the model into CLP's C++ simplex from the solver input's packed columns and row bounds. It
 * takes the wall-clock limit and the presolve choice from the options, solves once, and maps CLP's
 * status to the library's status codes.
 */
#include "linsolver/clp_solve.h"

#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>

#include "lp_solve_probl.h"

namespace linsolver {

SolveResult SolveWithClp(const common::SparseModel& m, const SolverInput& in, const SolveOptions& options) {
  ClpSimplex model;
  model.setLogLevel(0);
  model.loadProblem(m.numcols, m.numrows, in.start.data(), in.index.data(), in.value.data(), m.lb.data(),
                    m.ub.data(), m.obj.data(), in.rowLower.data(), in.rowUpper.data());
  // The C interface only knows CPU seconds; the wall-clock limit is the C++ one.
  if (options.timeLimit > 0) model.setMaximumWallSeconds(options.timeLimit);
  // ClpSolve runs at its defaults, except that presolve is switched off when the options ask for
  // it.
  ClpSolve solve;
  if (options.withoutPresolve) solve.setPresolveType(ClpSolve::presolveOff);
  model.initialSolve(solve);

  SolveResult result;
  // Only status 0 carries a solution. For a linear program the bound equals the objective, so the
  // gap is zero.
  switch (model.status()) {
    case 0: {
      result.status = LP_SOLVED;
      const double* x = model.primalColumnSolution();
      result.x.assign(x, x + m.numcols);
      result.objective = model.objectiveValue();
      result.bound = result.objective;
      result.gap = 0;
      result.text = "CLP: optimal";
      break;
    }
    case 1: result.status = LP_INFEASIBLE; result.text = "CLP: infeasible"; break;
    case 2: result.status = LP_UNBOUNDED; result.text = "CLP: unbounded"; break;
    case 3: result.status = LP_LIMIT_NO_SOLUTION; result.text = "CLP: limit, no solution"; break;
    // Any status outside 0 to 3 is reported as numerical trouble.
    default: result.status = LP_NUMERICAL; result.text = "CLP: numerical trouble"; break;
  }
  return result;
}

}  // namespace linsolver
