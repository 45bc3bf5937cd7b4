// The entry lock as a signal handler meets it: a handler that interrupts its thread at any
// moment of a call, while the lock is taken or let go included, is refused when its thread is
// inside the call and otherwise takes the lock itself; it never waits for its own thread.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/entry_lock.h"

namespace {

using Refusal = platform::EntryCall::Refusal;

std::atomic<long> refusedInHandler{0}, lockedInHandler{0}, wrongInHandler{0};

void CallInHandler(int) {
  const platform::EntryCall call;
  if (call.Refused() == Refusal::kWithinACall) {
    ++refusedInHandler;
  } else if (call.Refused() == Refusal::kNone) {
    ++lockedInHandler;
  } else {
    ++wrongInHandler;
  }
}

// A few steps, so that a signal finds a thread as often within a call as between calls.
void Spin() {
  for (int i = 0; i < 20; ++i) asm volatile("" ::: "memory");
}

// A child whose call waits for its own thread waits for ever: this alarm ends it. Only a hang
// reaches it, also in a sanitizer build on a busy machine.
constexpr unsigned kHangSeconds = 300;

// The handler calls that the storm goes on until, of each kind (within a call, between calls):
// what half a second of the storm gives a busy machine; a busier one takes longer.
constexpr long kHandlerCallsOfEachKind = 5000;

// In a child process, which the parent gives up on after a time: a thread takes the lock and
// lets it go as fast as it can, and gets a signal as often as the other thread can send one,
// whose handler makes a call, until handler calls came both within a call and between calls,
// many of each. 0 when every call ended.
int CallsUnderASignalStorm() {
  struct sigaction action {};
  action.sa_handler = CallInHandler;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGUSR1, &action, nullptr) != 0) return 10;
  std::atomic<bool> done{false};
  std::atomic<long> refusedOutside{0};
  std::thread calls([&] {
    while (refusedInHandler < kHandlerCallsOfEachKind || lockedInHandler < kHandlerCallsOfEachKind) {
      for (int i = 0; i < 1000; ++i) {
        {
          const platform::EntryCall call;
          if (call.Refused() != Refusal::kNone) ++refusedOutside;
          Spin();
        }
        Spin();
      }
    }
    done = true;
  });
  while (!done) pthread_kill(calls.native_handle(), SIGUSR1);
  calls.join();
  if (refusedOutside != 0 || wrongInHandler != 0) return 11;
  return 0;
}

TEST(EntryLock, AHandlerAtAnyMomentOfACallIsRefusedOrCalls) {
  for (int round = 0; round < 3; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(kHangSeconds);  // a handler that waits for its own thread waits for ever
      _exit(CallsUnderASignalStorm());
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status))
        << "round " << round << ": ended by signal " << WTERMSIG(status)
        << (WTERMSIG(status) == SIGALRM ? " (a handler's call waited for its own thread)" : "");
    EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
  }
}

// A call held on another thread until End (or the end of this object).
class CallOnAnotherThread {
 public:
  CallOnAnotherThread()
      : thread_([this] {
          const platform::EntryCall call;
          held_ = true;
          while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {
    while (!held_) std::this_thread::yield();
  }
  ~CallOnAnotherThread() { End(); }
  void End() {
    release_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> held_{false}, release_{false};
  std::thread thread_;
};

// Runs `body` in a child process with an alarm; its exit code, or 100 + the signal that ended it.
template <class Body>
int InAChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(kHangSeconds);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Whether thread `tid` of this process sleeps in a futex wait (the lock's wait for its release).
bool WaitsOnAFutex(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_futex;
}

// Another thread holds the lock; this one waits for it. A handler that interrupts the wait is
// inside a call of its thread, and is refused at once instead of waiting for the other call
// and making a call of its own (which would wait until the alarm ends the child).
TEST(EntryLock, AHandlerThatInterruptsTheWaitForTheLockIsRefused) {
  const int code = InAChild([] {
    static std::atomic<int> inHandler{-1};
    struct sigaction action {};
    action.sa_handler = [](int) {
      const platform::EntryCall call;
      inHandler = static_cast<int>(call.Refused());
    };
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGUSR1, &action, nullptr) != 0) return 10;
    CallOnAnotherThread other;
    std::atomic<pid_t> tid{0};
    // Its id is the last thing it sets before the call: its first futex wait is the lock's.
    std::thread waiter([&tid] {
      tid = static_cast<pid_t>(syscall(SYS_gettid));
      const platform::EntryCall call;
    });
    while (tid == 0 || !WaitsOnAFutex(tid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pthread_kill(waiter.native_handle(), SIGUSR1);
    while (inHandler < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int seen = inHandler;
    other.End();
    waiter.join();
    return seen == static_cast<int>(Refusal::kWithinACall) ? 0 : 20 + seen;
  });
  EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "the handler's call waited for the other call" : "");
}

// A child made without fork's handlers (_Fork) while another thread holds the lock: its call is
// refused as in a child made by fork, instead of waiting for a thread that is not there.
TEST(EntryLock, AChildMadeWithoutForkHandlersDuringACallIsRefused) {
  const int code = InAChild([] {
    CallOnAnotherThread other;
    const pid_t child = _Fork();
    if (child == 0) {
      alarm(kHangSeconds / 2);  // before its parent's alarm
      const platform::EntryCall call;
      _exit(call.Refused() == Refusal::kForkedDuringCall ? 0 : 30);
    }
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    other.End();
    if (!waited) return 40;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  });
  EXPECT_EQ(code, 0) << (code == 100 + SIGALRM ? "the child waited for a thread that is not there" : "");
}

}  // namespace
