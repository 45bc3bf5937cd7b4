/* A wrapper of the solver's entry, as a profiler or tracer puts in front of it (LD_PRELOAD): it
 * passes each call on to the library's own entry. */
#define _GNU_SOURCE
#include <dlfcn.h>

#include "lp_solve_probl.h"

typedef int (*Entry)(const char*, int, int, int, int, char*, double, double, int, int, int, const double*,
                     const double*, const char*, const int*, const int*, const int*, const double*, const double*,
                     const double*, const char*, const void*, double*, double*, double*, double*, int);

int LPSolveProbl(const char* probname, int mip, int param, int wrt, int reserved5, char* work, double timeLimit,
                 double relGap, int numcols, int numrows, int reserved11, const double* obj, const double* rhs,
                 const char* sense, const int* matbeg, const int* matcnt, const int* matind, const double* matval,
                 const double* lb, const double* ub, const char* ctype, const void* reserved22, double* x,
                 double* objval, double* bestobjval, double* gap, int reserved27) {
  Entry next = (Entry)dlsym(RTLD_NEXT, "LPSolveProbl");
  if (!next) return LP_ERR_INTERNAL;
  return next(probname, mip, param, wrt, reserved5, work, timeLimit, relGap, numcols, numrows, reserved11, obj, rhs,
              sense, matbeg, matcnt, matind, matval, lb, ub, ctype, reserved22, x, objval, bestobjval, gap,
              reserved27);
}
