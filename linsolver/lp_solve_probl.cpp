// The exported entry of liblinsolver.so.
#include "lp_solve_probl.h"

#include <CoinError.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "linsolver/cbc_solve.h"
#include "linsolver/clp_solve.h"
#include "linsolver/solver_model.h"

namespace {

// The caller's work buffer holds 256 characters.
constexpr size_t kWorkBufferSize = 256;

void WriteStatusText(char* work, const std::string& text) {
  if (!work) return;
  const size_t n = std::min(text.size(), kWorkBufferSize - 1);
  std::memcpy(work, text.data(), n);
  work[n] = '\0';
}

int Solve(int mip, char* work, double timeLimit, double relGap, const linsolver::ModelArrays& arrays,
          double* x, double* objval, double* bestobjval, double* gap) {
  if (!x || !objval || !bestobjval || !gap) {
    WriteStatusText(work, "bad arguments: an output is NULL");
    return LP_ERR_NULL_ARRAY;
  }
  linsolver::SolverModel model;
  std::string fault;
  if (int code = linsolver::BuildSolverModel(arrays, model, fault)) {
    WriteStatusText(work, "bad arguments: " + fault);
    return code;
  }
  const linsolver::SolveOptions options{timeLimit, relGap};
  // A mixed-integer model without integer columns is a linear one: CLP reports it directly.
  const linsolver::SolveResult result =
      mip != 0 && !model.integerColumns.empty()
          ? linsolver::SolveWithCbc(model, arrays.obj, arrays.lb, arrays.ub, options)
          : linsolver::SolveWithClp(model, arrays.obj, arrays.lb, arrays.ub, options);
  WriteStatusText(work, result.text);
  if (result.status == LP_SOLVED) {
    std::copy(result.x.begin(), result.x.end(), x);
    *objval = result.objective;
    *bestobjval = result.bound;
    *gap = result.gap;
  }
  return result.status;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int LPSolveProbl(
    const char* /*probname*/, int mip, int /*param*/, int /*wrt*/, int /*reserved5*/, char* work,
    double timeLimit, double relGap, int numcols, int numrows, int /*reserved11*/, const double* obj,
    const double* rhs, const char* sense, const int* matbeg, const int* matcnt, const int* matind,
    const double* matval, const double* lb, const double* ub, const char* ctype, const void* /*reserved22*/,
    double* x, double* objval, double* bestobjval, double* gap, int /*reserved27*/) {
  const linsolver::ModelArrays arrays{numcols, numrows, obj, rhs, sense, matbeg, matcnt,
                                      matind,  matval,  lb,  ub,  ctype};
  // Nothing may cross the C boundary.
  try {
    return Solve(mip, work, timeLimit, relGap, arrays, x, objval, bestobjval, gap);
  } catch (const CoinError& e) {
    WriteStatusText(work, "solver error: " + e.message());
    return LP_ERR_SOLVER;
  } catch (const std::exception& e) {
    WriteStatusText(work, std::string("internal error: ") + e.what());
  } catch (...) {
    WriteStatusText(work, "internal error");
  }
  return LP_ERR_INTERNAL;
}
