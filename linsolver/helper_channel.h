#pragma once
// The connection between the library and its helper process: a request sent and its answer
// read through a socket (their layout is solve_wire.h), and each answer checked against its
// request before anything of it is used.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "linsolver/solve_result.h"
#include "linsolver/solver_input.h"
#include "platform/clock.h"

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

namespace helper_channel {

// One side of the connection. The helper waits for its caller without a limit (it watches
// for the caller's end apart); the caller waits for its helper until `deadlineMs`.
struct Channel {
  int fd = -1;
  int64_t deadlineMs = -1;  // platform::NowMs() past which the helper is given up; -1: never
  // The caller's side: the helper's pidfd, readable once it has ended. The end of the connection
  // alone may never come: a child that the caller forked may hold a copy of the socket.
  int process = -1;
  bool late = false;  // the deadline passed
  bool gone = false;  // the helper has ended: what it wrote is all there is

  bool Waits() const { return deadlineMs >= 0 || process >= 0; }

  // Until the socket is ready for `events` or the helper has ended: false when the deadline
  // passed first. A cancellation of the thread unwinds from its poll and leaves this frame
  // without its epilogue: no redzones of AddressSanitizer's are put around its locals, which
  // would stay poisoned below the unwinding code.
  __attribute__((no_sanitize("address"))) bool Wait(short events) {
    for (;;) {
      int timeout = -1;
      if (deadlineMs >= 0) {
        const int64_t left = deadlineMs - platform::NowMs();
        if (left <= 0) return !(late = true);
        timeout = static_cast<int>(std::min<int64_t>(left, 1 << 30));
      }
      pollfd p[2] = {{fd, events, 0}, {process, POLLIN, 0}};
      const int n = poll(p, process >= 0 ? 2 : 1, timeout);
      if (n > 0 && p[0].revents == 0) gone = true;  // checked once more by the next call
      if (n > 0) return true;  // ready, or an error or hang-up that the next call reports
      if (n < 0 && errno != EINTR) return true;
    }
  }

  bool Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    const int flags = MSG_NOSIGNAL | (Waits() ? MSG_DONTWAIT : 0);
    while (size > 0) {
      // No SIGPIPE for a helper that has ended: the caller would die of it.
      const ssize_t n = send(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Waits()) {
        if (gone || !Wait(POLLOUT)) return false;
        continue;
      }
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Read(void* data, size_t size) {
    char* p = static_cast<char*>(data);
    const int flags = Waits() ? MSG_DONTWAIT : 0;
    while (size > 0) {
      const ssize_t n = recv(fd, p, size, flags);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Waits()) {
        if (gone || !Wait(POLLIN)) return false;
        continue;
      }
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }

  template <class T>
  bool WriteArray(std::span<const T> values) {
    return Write(values.data(), values.size_bytes());
  }

  template <class T>
  bool ReadArray(std::vector<T>& values, int64_t count) {
    if (count < 0) return false;
    values.resize(static_cast<size_t>(count));
    return Read(values.data(), values.size() * sizeof(T));
  }
};

// The caller's side of an exchange. A cancellation of the caller's thread in Channel::Wait
// unwinds through these two, which another file calls (no inlining into their caller): as
// Wait, they get no redzones of AddressSanitizer's, which would stay poisoned below the frames
// that the unwinding runs in.

// Sends the request whole: false when the connection broke or the deadline passed.
__attribute__((no_sanitize("address"))) bool SendRequest(Channel& c, const SolveRequest& r);

// Reads the answer to a request of `numcols` columns into `result`, whose text and solution
// hold room for the longest answer that can fit (so that nothing is allocated in the middle of
// an exchange). False when the connection broke or the deadline passed (`mismatch` empty), or
// when the answer does not fit (`mismatch` says why); `result` is then not filled.
__attribute__((no_sanitize("address"))) bool ReadAnswer(Channel& c, int numcols, SolveResult& result,
                                                        std::string& mismatch);

}  // namespace helper_channel
}  // namespace linsolver
