// The exported entry of liblinsolver.so.
#include "lp_solve_probl.h"

#include <CoinError.hpp>
#include <cxxabi.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/lp/sparse_model.h"
#include "linsolver/solver_input.h"
#include "linsolver/solve_process.h"
#include "linsolver/solve_model.h"
#include "platform/entry_lock.h"

namespace {

// The caller's work buffer holds 256 characters.
constexpr size_t kWorkBufferSize = 256;

void WriteStatusText(char* work, const std::string& text) {
  if (!work) return;
  const size_t n = std::min(text.size(), kWorkBufferSize - 1);
  std::memcpy(work, text.data(), n);
  work[n] = '\0';
}

// The status text of a refused call, copied without allocating (it may be written in a signal
// handler).
void WriteRefusalText(char* work) {
  static constexpr char kText[] = "refused: this thread is already inside a call (from a signal handler)";
  static_assert(sizeof kText <= kWorkBufferSize);
  if (work) std::memcpy(work, kText, sizeof kText);
}

// `count` entries of the caller's array; a null array stays null (and is refused later), a
// negative count is no entry.
template <class T>
std::span<const T> CallerArray(const T* array, int64_t count) {
  return {array, array ? static_cast<size_t>(std::max<int64_t>(count, 0)) : 0};
}

// The coefficient slots that the columns reach: the furthest end of a column slice with a
// valid range (a column without one is refused when the model is checked).
int64_t SlotsReached(const int* matbeg, const int* matcnt, int numcols) {
  if (!matbeg || !matcnt) return 0;
  int64_t slots = 0;
  for (int j = 0; j < numcols; ++j)
    if (matbeg[j] >= 0 && matcnt[j] >= 0) slots = std::max(slots, int64_t{matbeg[j]} + matcnt[j]);
  return slots;
}

// The helper program beside this library's real file ("linsolver-helper"), as an absolute path
// fixed when the library is loaded: the name that the library was loaded by may be relative
// (LD_LIBRARY_PATH=., dlopen("./...")) and may be a link, and the caller may change its
// current directory afterwards, so a path taken at a solve could name a program that the
// current directory supplies. The library's file is found from this function's own address:
// the exported entry's address may be a wrapper's (a library put in front of it with
// LD_PRELOAD, as a profiler or tracer does). Empty when the library's own file cannot be found.
std::string HelperBesideLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&HelperBesideLibrary), &info) == 0 || !info.dli_fname || !*info.dli_fname)
    return {};
  const std::unique_ptr<char, decltype(&std::free)> library(realpath(info.dli_fname, nullptr), &std::free);
  if (!library) return {};
  const std::string path = library.get();
  return path.substr(0, path.rfind('/') + 1) + linsolver::kHelperProgramName;
}

// The process that solves. The packaged solver checks itself with assertions that end the
// process: the solves run in a process of the library's own, so that such an end is the
// solve's failure, not the caller's. Made when the library is loaded and never destroyed, with
// the helper's path in it: a call can come while the program exits, after every destructor has
// run (from an atexit handler, or a thread that goes on working).
linsolver::SolverProcess& solver = *new linsolver::SolverProcess(linsolver::SolveModel, HelperBesideLibrary());

// Closed when the program exits (the library is never unloaded), after the exit handlers that
// the caller registered once the library was there: the connection is shut down and the helper
// ends; a solve in progress on another thread then ends at once with LP_ERR_CLOSED, and a
// later one starts a new helper.
struct CloseAtExit {
  ~CloseAtExit() { solver.Close(); }
} closeAtExit;

// The status text, then one line for each note (a fallback taken twice in one call once), the
// most important first: a solve that ran in the caller, then the retries, then the forks (whose
// lines end in a path), so that a work text cut at its length keeps what decided the solve.
std::string WithNotes(std::string text, std::vector<std::string> notes) {
  auto rank = [](const std::string& note) {
    if (note.starts_with("the solve ran in the caller")) return 0;
    if (note.starts_with("solved again")) return 1;
    return 2;
  };
  std::stable_sort(notes.begin(), notes.end(),
                   [&rank](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  for (auto note = notes.begin(); note != notes.end(); ++note)
    if (std::find(notes.begin(), note, *note) == note) text += "\n" + *note;
  return text;
}

int Solve(int mip, char* work, const linsolver::SolveOptions& options, const common::SparseModel& model, double* x,
          double* objval, double* bestobjval, double* gap) {
  linsolver::SolverInput input;
  std::string fault;
  if (int code = linsolver::BuildSolverInput(model, input, fault)) {
    WriteStatusText(work, "bad arguments: " + fault);
    return code;
  }
  // A mixed-integer model without integer columns is a linear one: CLP reports it directly.
  const bool cbc = mip != 0 && !input.integerColumns.empty();
  auto run = [&](const linsolver::SolveOptions& o) {
    linsolver::SolveRequest request;
    request.cbc = cbc, request.options = o, request.numcols = model.numcols, request.numrows = model.numrows;
    request.obj = model.obj, request.lb = model.lb, request.ub = model.ub, request.input = &input;
    return solver.Solve(request);
  };
  linsolver::SolveOptions settings = options;
  linsolver::SolveResult result = run(settings);
  std::vector<std::string> notes = std::move(result.notes);
  bool repeated = false;
  // A helper that ended is replaced and the model solved once more; one that was given up at
  // the deadline is not: the solve has had its time. An end that the solver itself caused (an
  // assertion, a crash) is solved again without presolve; any other (the helper killed from
  // outside, out of memory) with the same settings, so that the plan never depends on whether
  // a helper was killed.
  while (result.ended && !result.late) {
    if (result.solverFault) {
      // The assertions seen end the simplex on rows that the presolve (CBC: its preprocessing)
      // has made badly scaled; the same model without it is solved once more.
      if (settings.withoutPresolve) break;
      settings.withoutPresolve = true;
      notes.push_back("solved again without presolve: " + result.endedHow);
    } else {
      if (repeated) break;
      repeated = true;
      notes.push_back("solved again with the same settings: " + result.endedHow);
    }
    result = run(settings);
    notes.insert(notes.end(), result.notes.begin(), result.notes.end());
  }
  if (result.ended) {
    result.text = "solver failed: " + result.text;
  } else if (settings.withoutPresolve && !options.withoutPresolve) {
    result.text += " (without presolve: the solver failed with it)";
  }
  result.text = WithNotes(std::move(result.text), std::move(notes));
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

// The cancellation's unwinding carries no object: the catch that lets it pass binds a reference
// to none, which the null check of the sanitizer build would take for a fault.
extern "C" __attribute__((visibility("default"), no_sanitize("null"))) int LPSolveProbl(
    const char* /*probname*/, int mip, int /*param*/, int /*wrt*/, int /*reserved5*/, char* work,
    double timeLimit, double relGap, int numcols, int numrows, int /*reserved11*/, const double* obj,
    const double* rhs, const char* sense, const int* matbeg, const int* matcnt, const int* matind,
    const double* matval, const double* lb, const double* ub, const char* ctype, const void* options22,
    double* x, double* objval, double* bestobjval, double* gap, int /*reserved27*/) {
  // Overlapping calls run one after another: CBC's solver keeps program-wide tables (its
  // parameters, its clock), which calls from several threads would otherwise share.
  // A child forked while another thread was in a call solves as any caller: the solver's state
  // is whole there (the child drops the helper it inherited). A call from a signal handler that
  // interrupted this thread's own call is refused first of all, allocating nothing: the solver
  // is that call's.
  const auto call = platform::LockEntry();
  if (call.Refused() == platform::EntryCall::Refusal::kWithinACall) {
    WriteRefusalText(work);
    return LP_ERR_REFUSED;
  }
  // Nothing may cross the C boundary.
  try {
    if (!x || !objval || !bestobjval || !gap) {
      WriteStatusText(work, "bad arguments: an output is NULL");
      return LP_ERR_NULL_ARRAY;
    }
    // A view of the caller's arrays; only the solver input below is built from them.
    const int64_t slots = SlotsReached(matbeg, matcnt, numcols);
    const common::SparseModel model{numcols,
                                    numrows,
                                    CallerArray(obj, numcols),
                                    CallerArray(rhs, numrows),
                                    CallerArray(sense, numrows),
                                    CallerArray(matbeg, numcols),
                                    CallerArray(matcnt, numcols),
                                    CallerArray(matind, slots),
                                    CallerArray(matval, slots),
                                    CallerArray(lb, numcols),
                                    CallerArray(ub, numcols),
                                    CallerArray(ctype, numcols)};
    linsolver::SolveOptions options{timeLimit, relGap};
    if (options22) {
      const auto* given = static_cast<const LPSolveOptions*>(options22);
      options.useCutoff = given->useCutoff != 0, options.cutoff = given->cutoff;
    }
    return Solve(mip, work, options, model, x, objval, bestobjval, gap);
  } catch (const abi::__forced_unwind&) {
    throw;  // the calling thread is cancelled: its unwinding must pass (the entry lock is let go)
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
