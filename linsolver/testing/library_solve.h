#pragma once
// For programs that stand in front of the solver library with an LPSolveProbl of their own
// (a benchmark that also solves each model elsewhere, a test that answers some solves itself):
// the library's own LPSolveProbl, loaded from LINSOLVER_PATH, which the program defines.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "lp_solve_probl.h"

namespace linsolver_testing {

using SolveFn = decltype(&LPSolveProbl);

// The library's LPSolveProbl; a program that cannot load it ends with a message.
inline SolveFn LibrarySolve() {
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

}  // namespace linsolver_testing
