#pragma once
// The solves run in a helper process of the library's own, so that a solver that ends its
// process (an assertion inside COIN-OR, a crash) ends only the helper, never its caller.
// Beside this object: the connection to the helper (helper_channel.h), how a helper is known
// and ended, and told from the caller's own processes (helper_identity.h), the helper's own
// side (helper_serve.h), and the descriptors made for it (own_descriptors.h).
#include <pthread.h>
#include <sys/types.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "linsolver/helper_channel.h"
#include "linsolver/helper_identity.h"
#include "linsolver/helper_serve.h"
#include "linsolver/solve_result.h"

namespace linsolver {

class CancelPoints;

// What a solve may take beyond its time limit before its helper is given up: a CBC solve with
// a cutoff may run twice (each run to the limit), and a run stops on its limit only between
// its steps.
inline constexpr double kDeadlineMargin = 60.0;

// The seconds after which a solve with this time limit is given up: three times the limit and
// `margin`; 0 (none) for a solve without a limit.
double SolveDeadline(double timeLimit, double margin = kDeadlineMargin);

// A helper process started on the first solve and kept for the next ones (its heap stays warm
// between solves, as the caller's would). Each request and its answer pass through a socket.
// The helper is, in this order of preference:
//  - the helper program `program` (an absolute path), started afresh: a caller may run other
//    threads, and a fork of such a process could inherit a lock (the heap's, a stream's) that
//    one of them holds, and wait for it for ever;
//  - when that cannot be started (no program known, the file gone or not executable), a fork
//    of the caller that runs `handler`;
//  - when no process can be made at all, none: `handler` runs in the caller.
// Each fallback taken adds a line to the result's notes.
// A helper that ends during a solve gives that solve LP_ERR_SOLVER, `ended` set, with how it
// ended and the line of its output that tells why (the assertion's text); the next solve
// starts a new helper. A helper that has not answered by the solve's deadline (SolveDeadline)
// is ended so too, `late` set. An answer that does not fit its request (an unknown status,
// another number of values, a text too long) is refused before anything of it is used: the
// solve fails with LP_ERR_SOLVER and that helper is ended. Whatever the solver prints stays in
// the helper (or goes to /dev/null). The helper runs in a process group of its own (a
// terminal's interrupt of the caller's group never reaches it), holds no descriptor of the
// caller's but its own, and the caller's children made by fork hold none of the helper's.
//
// Threads: the object may be used from several threads; solves are meant to run one at a
// time (the library's entry lock), and Close may come from another thread during one (the
// caller's exit). Only the thread of a solve in progress ends and reaps the helper it is
// talking to; Close wakes it and waits for it (unless Close runs on that thread itself, from a
// signal handler). Nothing but this object's own live helper is ever waited for or signalled.
// A thread cancelled during a solve unwinds through it: its helper is ended, and the next
// solve starts a new one.
//
// Descriptors: the caller may close descriptors that it does not own (a daemon's close_range
// after setting itself up) and make its own under the same numbers. Before each use (a solve,
// Close, the fork handler) each descriptor of the helper's is checked to be still the one
// made for it (its device and inode, and for the pidfd the process it names); one that is not
// is forgotten without being touched, and that helper is taken as lost: its connection closed,
// ended and reaped through a pidfd, or by its pid only while its start time (/proc) shows that
// the pid still names it, and the solve starts a new one. Without /proc a lost helper is never
// signalled: it ends on its connection's end and is reaped then. Every descriptor made for a
// helper is recorded as it is made (own_descriptors), so that a child made by plain fork at
// any moment closes its copies.
class SolverProcess {
 public:
  explicit SolverProcess(SolveHandler handler, std::string program = {});
  // Close().
  ~SolverProcess();
  SolverProcess(const SolverProcess&) = delete;
  SolverProcess& operator=(const SolverProcess&) = delete;

  SolveResult Solve(const SolveRequest& request);
  // Shuts the connection down, waits a moment for the helper to end, then ends it; a solve in
  // progress on another thread fails with LP_ERR_CLOSED (cut short by the caller's end). A later
  // solve starts a new helper.
  void Close();
  // The helper's process id; -1 before the first solve and after it ended.
  pid_t HelperPid() const;
  // What a solve may take beyond three times its time limit (tests give a short one).
  void SetDeadlineMargin(double seconds) { margin_ = seconds; }
  // Tests: called by Close between waking a solve in progress and waiting for it, so that a
  // test can let that solve's end come first.
  void SetClosePause(std::function<void()> pause) { closePause_ = std::move(pause); }

  // A child made by fork drops the copies of the helper's descriptors and starts with its
  // locks free (at fork, through the list of live objects).
  void AfterFork();
  SolverProcess* NextLive() const { return nextLive_; }

 private:
  // A started helper: its process and the caller's ends of its descriptors.
  struct Helper {
    pid_t pid = -1;
    int pidfd = -1;   // signals and waits reach this process only, never one that reused its id
    int socket = -1;
    int output = -1;  // the helper's standard output and error
    FdIdentity pidfdId, socketId, outputId;
    unsigned long long startTime = 0;  // when it started (/proc), to know its pid again; 0: unknown
  };

  // Closes this process's copies of the helper's descriptors, without a word to the helper.
  void DropInherited();
  // The helper with each descriptor that is no longer the one made for it set to -1.
  static Helper Checked(Helper helper);
  // Checked, with each descriptor that is no longer its own forgotten (own_descriptors).
  static Helper Released(const Helper& helper);
  // Whether each of the helper's descriptors is still the one made for it.
  static bool Intact(const Helper& helper);
  // A helper that lost a descriptor to the caller: ended and reaped (through what is left of
  // it), and its descriptors that are still its own closed.
  void Lose(const Helper& helper);
  // A lost helper that could not be ended and had not ended: reaped once it has (ReapLost,
  // when the next one starts), so that no zombie stays behind.
  void Remember(const Helper& helper);
  // Remember, for a caller that does not hold mutex_ (a helper that would not end after a solve).
  void RememberUnlocked(const Helper& helper);
  void ReapLost();
  bool Start(std::vector<std::string>& notes);
  pid_t Spawn(int socket, int output, int& error) const;
  SolveResult Exchange(const Helper& helper, const SolveRequest& request, const CancelPoints& cancel,
                       SolveResult answer, bool& keep);
  SolveResult Ended(const Helper& helper, bool late, double deadline);
  unsigned Closes() const;

  SolveHandler handler_;
  std::string program_;
  double margin_ = kDeadlineMargin;
  std::function<void()> closePause_;

  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable exchangeEnded_;
  Helper helper_;
  pid_t owner_ = -1;         // the process that started the helper
  bool exchanging_ = false;  // a solve is talking to the helper (its thread owns its end)
  pthread_t exchanger_{};    // that solve's thread
  unsigned closes_ = 0;      // how often Close has begun: a solve in progress then was cut short
  std::array<Helper, 4> lost_{};
  unsigned lostNext_ = 0;
  SolverProcess* nextLive_ = nullptr;  // the list of live objects
};

}  // namespace linsolver
