#pragma once
// Runs a piece of work in a child process with little address space, so that a large
// allocation meets a real std::bad_alloc without touching the test process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace testing_support {

// Forks; the child gets its current size plus `headroom` bytes of address space, runs `work`
// and exits with 0 when it returned `expected`, 1 when not, 2 when the limit cannot be set.
// The child's exit code, or -1 when it did not exit normally.
template <class Work>
int ExitCodeUnderAddressLimit(Work&& work, int expected, unsigned long long headroom) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit addressSpace{limit, limit};
    if (setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(2);
    _exit(work() == expected ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
