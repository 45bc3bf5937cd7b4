#pragma once
#include <signal.h>

namespace platform {

// SIGPIPE and SIGXFSZ held off on this thread while it lives: a FIFO whose reader went away
// fails a write with EPIPE, and a write past the file size limit (`ulimit -f`) with EFBIG,
// instead of ending the program. Such a signal raised meanwhile is taken back; one that was
// pending before is left pending.
class WriteSignalsHeld {
 public:
  WriteSignalsHeld();
  ~WriteSignalsHeld();
  WriteSignalsHeld(const WriteSignalsHeld&) = delete;
  WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

 private:
  sigset_t held_{};    // the signals this holds off and takes back
  sigset_t before_{};  // the thread's mask before
  bool blocked_ = false;
};

}  // namespace platform
