#pragma once
// The descriptors that the solver makes for its helpers, recorded where a child made by fork
// can find and close them at any moment of their life: between a descriptor's making and its
// use, while it is used, and while it is being closed. Nothing here allocates; what a fork
// handler calls is async-signal-safe.
#include <sys/types.h>

namespace linsolver::own_descriptors {

// The making of up to two descriptors: while it lives, the thread's signals are blocked (no
// handler of this thread can fork in the middle of it) and a fork of another thread waits for
// it to end, so that the child finds each descriptor recorded or not yet made.
class Making {
 public:
  explicit Making(int count);
  ~Making();
  Making(const Making&) = delete;
  Making& operator=(const Making&) = delete;

  // Whether there was room to record them; without it nothing may be made.
  explicit operator bool() const { return slots_[0] >= 0; }
  // Records descriptor `fd` (made, close-on-exec) as the `i`-th of this making; a negative one
  // is not recorded.
  void Record(int i, int fd);

 private:
  int count_;
  int slots_[2] = {-1, -1};
  sigset_t saved_;
};

// Closes a recorded descriptor and forgets it, with forks held off while it closes.
void Close(int fd);
// Forgets a recorded descriptor without touching it: the caller has taken its number.
void Forget(int fd);

// Fork handlers. Before: waits until no descriptor is being made or closed, and holds off new
// makings and closings until the fork is made (AfterForkInParent; in the child: InChild). In the child: each
// recorded descriptor that is still the one made (close-on-exec, same device and inode) is
// closed, all are forgotten; `keep` (the fork that makes a helper) forgets them only, for the
// helper keeps what it needs and closes the rest itself.
void BeforeFork();
void AfterForkInParent();
void InChild(bool keep);

}  // namespace linsolver::own_descriptors
