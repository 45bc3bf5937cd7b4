#pragma once

namespace platform {

// A library entry's hold on its lock for the whole call. The engines keep program-wide state
// (the random generator, the debug log, the solver's own tables and clock), so calls that
// overlap from several threads run one after another, each as it would alone. Every shared
// library holds its own lock, as it holds its own copy of that state.
//
// A child made by fork (also by _Fork or a bare clone, which run no fork handlers) never waits
// for a lock that another thread of its parent held at the fork: that thread does not exist in
// the child, and the lock is made free there. What that
// thread was changing may then be half-changed in the child, for the rest of the child's life.
// A call made on a thread that is already inside a call (from a signal handler that
// interrupted it) takes no lock, which that thread holds: it would wait for itself for ever.
// Refused says when either is so.
//
// The lock names the thread that holds it, and the threads that wait for it are marked:
// taking it and letting it go are each one atomic step, so a handler that interrupts its
// thread at any moment of a call, its wait for the lock and its first and last steps
// included, finds either its own thread inside the call (and is refused) or no call of its
// thread at all (only before the call's first step or after its last). Finding that out allocates nothing, takes no other lock and
// makes no system call, so a refusal is safe in a signal handler.
class EntryCall {
 public:
  enum class Refusal {
    kNone,
    kForkedDuringCall,  // this process is a child made by fork while another thread was inside
                        // a call of this library (or its parent was such a child); the lock is
                        // held as for any call
    kWithinACall,       // this thread is already inside a call of this library; nothing is held
  };

  EntryCall();
  ~EntryCall();
  EntryCall(const EntryCall&) = delete;
  EntryCall& operator=(const EntryCall&) = delete;

  Refusal Refused() const { return refused_; }

 private:
  Refusal refused_ = Refusal::kNone;
  bool holds_ = false;
};

[[nodiscard]] inline EntryCall LockEntry() { return EntryCall(); }

}  // namespace platform
