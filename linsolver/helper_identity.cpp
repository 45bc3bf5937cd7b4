#include "linsolver/helper_identity.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace linsolver::helper_identity {
namespace {

// Whether /proc is of this process's pid namespace, so that its pids are this process's.
bool ProcIsOwn() {
  char self[32];
  const ssize_t n = readlink("/proc/self", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = '\0';
  return std::strtol(self, nullptr, 10) == getpid();
}

// The text of a small file of /proc (async-signal-safe); false when it cannot be read.
bool ReadProc(const char* path, char* text, size_t size) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const ssize_t n = read(file, text, size - 1);
  close(file);
  if (n <= 0) return false;
  text[n] = '\0';
  return true;
}

// The numbers of the line `key` ("\nNSpid:") of `text`, up to `most`; how many there are.
int Numbers(const char* text, const char* key, long* numbers, int most) {
  const char* at = std::strstr(text, key);
  if (!at) return 0;
  at += std::strlen(key);
  int count = 0;
  for (;;) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at || count == most) return count;
    numbers[count++] = value;
    at = end;
    if (*at == '\n' || *at == '\0') return count;
  }
}

// SIGKILL to the helper itself: through its pidfd, which names that process and no other
// that may have taken its id since (a caller that reaps every child frees the id at once);
// without one, by its pid only while its start time shows that the pid still names it.
void Kill(const Proc& p) {
  if (p.pidfd >= 0) {
    // ESRCH: it has ended. Any other failure (a kernel without the call, a seccomp filter
    // that refuses it) leaves the signal by its pid, while that still names the helper.
    if (syscall(SYS_pidfd_send_signal, p.pidfd, SIGKILL, nullptr, 0) == 0 || errno == ESRCH) return;
  }
  if (MaySignalByPid(p)) kill(p.pid, SIGKILL);
}

}  // namespace

FdIdentity IdentityOf(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

bool IsSame(int fd, FdIdentity id) {
  if (fd < 0 || id.ino == 0) return false;
  const int flags = fcntl(fd, F_GETFD);
  if (flags < 0 || !(flags & FD_CLOEXEC)) return false;
  const FdIdentity now = IdentityOf(fd);
  return now.dev == id.dev && now.ino == id.ino;
}

bool NamesProcess(int fd, pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
  char text[1024];
  if (!ReadProc(path, text, sizeof text)) return true;
  long named[16];
  if (Numbers(text, "\nPid:", named, 1) != 1) return true;
  if (named[0] == -1) return true;
  const int levels = Numbers(text, "\nNSpid:", named, 16);
  if (levels == 0) return named[0] == pid || !ProcIsOwn();  // the pid as /proc gives it, if /proc is own
  if (named[levels - 1] == pid) return true;  // the helper's namespace is this process's
  if (named[0] == 0) return true;              // a /proc of an unrelated namespace cannot tell
  // A helper in a namespace below this process's (the caller unshared one for its children):
  // its pid at this process's depth.
  char status[4096];
  long own[16];
  if (!ReadProc("/proc/self/status", status, sizeof status)) return true;
  const int depth = Numbers(status, "\nNSpid:", own, 16);
  return depth > 0 && depth <= levels && named[depth - 1] == pid;
}

unsigned long long StartTimeOf(pid_t pid) {
  if (!ProcIsOwn()) return 0;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[1024];
  const ssize_t n = read(file, text, sizeof text - 1);
  close(file);
  if (n <= 0) return 0;
  text[n] = '\0';
  // "pid (name) state ppid ..." : the name may hold spaces and parentheses; the start time is
  // the 20th field after it.
  const char* field = std::strrchr(text, ')');
  for (int i = 0; field && i < 20; ++i) field = std::strchr(field + 1, ' ');
  return field ? std::strtoull(field + 1, nullptr, 10) : 0;
}

bool MaySignalByPid(const Proc& p) { return p.pid > 0 && p.startTime != 0 && StartTimeOf(p.pid) == p.startTime; }

bool MayReapByPid(const Proc& p) {
  if (p.pid <= 0) return false;
  if (p.startTime != 0) return StartTimeOf(p.pid) == p.startTime;
  return getpgid(p.pid) == p.pid;
}

pid_t ReapIfEnded(const Proc& p, int* status) {
  if (p.pidfd >= 0) {
    siginfo_t info{};
    if (waitid(P_PIDFD, static_cast<id_t>(p.pidfd), &info, WEXITED | WNOHANG) == 0) {
      if (info.si_pid == 0) return 0;
      if (status) *status = info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0) : W_EXITCODE(0, info.si_status);
      return p.pid;
    }
    // ECHILD: no child of ours (a caller that reaps every child took it). Any other failure
    // (a kernel without waits through pidfds, a seccomp filter that refuses waitid) leaves the
    // wait by its pid, while that still names the helper.
    if (errno == ECHILD || errno == EINTR) return -1;
  }
  if (!MayReapByPid(p)) {
    errno = ECHILD;
    return -1;
  }
  return waitpid(p.pid, status, WNOHANG);
}

Wait WaitForEnd(const Proc& p, int64_t ms, int* status) {
  if (p.pid <= 0) return Wait::kGone;  // never a wait for any child, or for a group
  const int64_t until = platform::NowMs() + ms;
  long pauseNs = 100'000;
  for (;;) {
    const pid_t waited = ReapIfEnded(p, status);
    if (waited == p.pid) return Wait::kReaped;
    // A caller that reaps every child (or ignores SIGCHLD) leaves no status to read.
    if (waited < 0 && errno != EINTR) return Wait::kGone;
    if (platform::NowMs() >= until) return Wait::kRunning;
    const timespec pause{0, pauseNs};
    nanosleep(&pause, nullptr);
    pauseNs = std::min(pauseNs * 2, 20'000'000L);
  }
}

Wait EndNow(const Proc& p, int* status) {
  Kill(p);
  return WaitForEnd(p, kStopWaitMs, status);
}

Wait EndWithin(const Proc& p, int64_t ms, int* status) {
  const Wait wait = WaitForEnd(p, ms, status);
  return wait == Wait::kRunning ? EndNow(p, status) : wait;
}

}  // namespace linsolver::helper_identity
