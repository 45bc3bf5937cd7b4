#pragma once
// How the library knows its helper process and ends it: the device and inode of each
// descriptor made for it, its pidfd and the process that this names (/proc), its start time,
// and its reaping and signalling. A helper whose descriptor or pid the caller has taken is told
// from the caller's own processes here, so that none of those is ever waited for or signalled.
#include <sys/types.h>

#include <cstdint>

namespace linsolver {

// What a descriptor was made as (its device and inode): another one under its number differs.
struct FdIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
};

namespace helper_identity {

// How long the caller waits for its helper to end after shutting the connection down.
inline constexpr int64_t kStopWaitMs = 1000;

FdIdentity IdentityOf(int fd);
// Every descriptor of the library's own is close-on-exec: a caller's own under the same number
// (its /dev/null, say, where the helper's output is /dev/null too) mostly is not.
bool IsSame(int fd, FdIdentity id);

// Whether the pidfd `fd` names process `pid`, from /proc: a kernel without a file system of
// its own for pidfds gives every pidfd the same inode. A pidfd of a process that has been
// reaped names none (-1): the helper's own once the library has reaped it. The pids of /proc
// are those of the namespace it was mounted for, which may be an outer one (a sandbox that
// made a pid namespace and kept the outer /proc): "NSpid:" lists the pid from that namespace
// down to the process's own, so the helper (of this process's namespace) is found at this
// process's depth below /proc's. True when /proc cannot tell. Async-signal-safe (the fork
// handler asks it).
bool NamesProcess(int fd, pid_t pid);

// When process `pid` started, in clock ticks since boot (/proc/<pid>/stat); 0 when /proc cannot
// tell. A process that took the id of one that was reaped started later.
unsigned long long StartTimeOf(pid_t pid);

// How a wait for a helper ended.
enum class Wait { kReaped, kGone, kRunning };  // waited for; no child to wait for; still there

// A helper process as the library knows it.
struct Proc {
  pid_t pid = -1;
  int pidfd = -1;                    // -1: none (the kernel has none, or the caller took it)
  unsigned long long startTime = 0;  // 0: /proc could not tell
};

template <class Helper>
Proc ProcOf(const Helper& helper) {
  return {helper.pid, helper.pidfd, helper.startTime};
}

// Whether `p.pid` still names the helper, so that it may be signalled by its pid: its start
// time is the one read when it started. A caller that reaps every child may have freed the id
// for a process of its own. Without /proc nothing tells, and nothing is signalled by pid.
bool MaySignalByPid(const Proc& p);

// Whether `p.pid` may be waited for (reaped) by its pid: as MaySignalByPid, or without /proc
// while the process under that id still leads a process group of its own, as the helper
// does. Waiting leaves a process that runs alone; a reap takes only one that has ended.
bool MayReapByPid(const Proc& p);

// One look whether the helper has ended, through its pidfd where the kernel has one (so that
// no process that took its id since a caller reaped it is ever waited for), else its pid
// while that still names it. Returns the process reaped, 0 while it runs, -1 with errno.
pid_t ReapIfEnded(const Proc& p, int* status);

// Waits up to `ms` for the helper (a live child, never reaped yet by the library) to end; with
// kReaped, `status` holds how it ended.
Wait WaitForEnd(const Proc& p, int64_t ms, int* status = nullptr);

// Ends the helper and waits for it.
Wait EndNow(const Proc& p, int* status = nullptr);

// Waits up to `ms` for the helper to end, then ends it.
Wait EndWithin(const Proc& p, int64_t ms, int* status = nullptr);

}  // namespace helper_identity
}  // namespace linsolver
