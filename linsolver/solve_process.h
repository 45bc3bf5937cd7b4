#pragma once
// The solves run in a helper process of the library's own, so that a solver that ends its
// process (an assertion inside COIN-OR, a crash) ends only the helper, never its caller.
#include <sys/types.h>

#include <functional>
#include <span>
#include <string>

#include "linsolver/solve_result.h"
#include "linsolver/solver_input.h"

namespace linsolver {

// What one solve needs: the model's objective and column bounds with its solver input.
struct SolveRequest {
  bool cbc = false;  // CBC (mixed-integer), else CLP
  SolveOptions options;
  int numcols = 0, numrows = 0;
  std::span<const double> obj, lb, ub;  // numcols each
  const SolverInput* input = nullptr;
};

using SolveHandler = std::function<SolveResult(const SolveRequest&)>;

// The helper program installed beside the library, and the descriptor on which it is asked.
inline constexpr const char* kHelperProgramName = "linsolver-helper";
inline constexpr int kHelperSocket = 3;

// The helper's side: answers the requests that arrive on `socket` with `handler` until the
// caller closes it, then ends (by _exit: no exit handlers, no leak check).
[[noreturn]] void ServeRequests(int socket, const SolveHandler& handler);

// A helper process started on the first solve and kept for the next ones (its heap stays warm
// between solves, as the caller's would). Each request and its answer pass through a socket.
// With a helper program, the helper is that program, started afresh: a caller may run other
// threads, and a fork of such a process could inherit a lock (the heap's, a stream's) that one
// of them holds, and wait for it for ever. Without one, the helper is a fork of the caller
// that runs `handler` (for a caller without other threads).
// A helper that ends during a solve gives that solve LP_ERR_SOLVER, `ended` set, with how it
// ended and the first line it wrote in the solve (the assertion's text); the next solve starts
// a new helper. Whatever the solver prints stays in the helper. The helper holds no descriptor
// of the caller's but its own, and ends when the caller closes the socket (at the latest when
// the caller's process ends). When no helper can be started, the handler runs in the caller.
class SolverProcess {
 public:
  explicit SolverProcess(SolveHandler handler, std::string program = {})
      : handler_(std::move(handler)), program_(std::move(program)) {}
  ~SolverProcess() { Stop(); }
  SolverProcess(const SolverProcess&) = delete;
  SolverProcess& operator=(const SolverProcess&) = delete;

  SolveResult Solve(const SolveRequest& request);
  // The helper's process id; -1 before the first solve and after it ended.
  pid_t HelperPid() const { return pid_; }

 private:
  bool Start();
  pid_t Spawn(int socket, int output) const;
  void Stop();
  SolveResult Ended();

  SolveHandler handler_;
  std::string program_;
  pid_t pid_ = -1;
  pid_t owner_ = -1;  // the process that started the helper (a forked copy of it starts its own)
  int socket_ = -1;
  int output_ = -1;  // the helper's standard output and error
};

}  // namespace linsolver
