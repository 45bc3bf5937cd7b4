#pragma once
#include <pthread.h>

namespace platform {

// Holds off the cancellation of the calling thread (pthread_cancel) while the scope lives and
// gives the thread its own state back when it ends. A cancel that comes meanwhile stays
// pending and is acted on at the next cancellation point after the scope (not at all when the
// caller had cancellation disabled). For the cancellation points where the unwinding may not
// start: inside a destructor, which may not throw (std::terminate), and inside a stream's open
// or close, where the stream and its descriptor would be lost half made or half closed.
class CancellationHeld {
 public:
  CancellationHeld() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous_); }
  ~CancellationHeld() { pthread_setcancelstate(previous_, nullptr); }
  CancellationHeld(const CancellationHeld&) = delete;
  CancellationHeld& operator=(const CancellationHeld&) = delete;
  // The thread's own state for a while, at a wait where a cancel may act as at any other (its
  // unwinding then ends the scope), until Hold.
  void LetIn() const { pthread_setcancelstate(previous_, nullptr); }
  void Hold() const { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr); }

 private:
  int previous_ = PTHREAD_CANCEL_ENABLE;
};

}  // namespace platform
