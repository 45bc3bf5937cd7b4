#pragma once
// A program run as a process of its own, given up after a time limit: for the tests whose
// caller is a program of its own, since what it does may end or hang its process.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ProgramEnd {
  bool exited = false;  // by itself, with exitCode
  int exitCode = -1;    // -1: it did not exit by itself (a signal, or given up at the limit)
  int signal = 0;       // the signal that ended it, when one did (SIGKILL when given up)
  double seconds = 0;
};

// Runs `argv` (argv[0] a path) and waits up to `limit` seconds for it, then kills it.
// `inChild` runs in the child before the program starts (its current directory, environment,
// standard error); when it returns false the child ends with 126.
inline ProgramEnd RunProgram(std::vector<std::string> argv, double limit,
                             const std::function<bool()>& inChild = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (inChild && !inChild()) _exit(126);
    std::vector<char*> v;
    for (std::string& a : argv) v.push_back(a.data());
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  ProgramEnd end;
  int status = 0;
  for (;;) {
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (end.seconds > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.exited = WIFEXITED(status);
  if (end.exited) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace testing_support
