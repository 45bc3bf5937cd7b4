#include "linsolver/solve_model.h"

#include <CoinError.hpp>

#include <exception>
#include <string>

#include "common/lp/sparse_model.h"
#include "linsolver/cbc_solve.h"
#include "linsolver/clp_solve.h"
#include "linsolver/solver_memory.h"
#include "lp_solve_probl.h"

namespace linsolver {

SolveResult SolveModel(const SolveRequest& r) {
  KeepSolverMemory();
  // The solvers read the counts, the objective and the bounds of the model, and its input.
  const common::SparseModel model{r.numcols, r.numrows, r.obj, {}, {}, {}, {}, {}, {}, r.lb, r.ub, {}};
  SolveResult failed;
  try {
    return r.cbc ? SolveWithCbc(model, *r.input, r.options) : SolveWithClp(model, *r.input, r.options);
  } catch (const CoinError& e) {
    failed.status = LP_ERR_SOLVER, failed.text = "solver error: " + e.message();
  } catch (const std::exception& e) {
    failed.status = LP_ERR_INTERNAL, failed.text = std::string("internal error: ") + e.what();
  }
  return failed;
}

}  // namespace linsolver
