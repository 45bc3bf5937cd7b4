#pragma once
// The processes that this one started and that still run (the solver library's helper among
// them), read from /proc: for tests that look at the helper, and for benchmarks that count its
// CPU time with their own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace testing_support {

// The text of a file of /proc; empty when it cannot be read. A process that ends while its
// file is read (any process of a busy machine, for the listing below) fails the read, which
// the stream buffer throws: that process is gone, as if it had not been there.
inline std::string ProcText(const std::filesystem::path& path) {
  try {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return {};
  }
}

// The process ids whose parent is `parent`.
inline std::vector<pid_t> ChildProcesses(pid_t parent = getpid()) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ProcText(entry.path() / "stat");
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    if (std::atoi(stat.c_str() + close + 4) == parent) children.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
  }
  return children;
}

// The program that process `pid` runs (its resolved path, also when the file has been removed
// since), or an empty text.
inline std::string ProgramOf(pid_t pid) {
  std::error_code ec;
  std::string path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
  constexpr std::string_view removed = " (deleted)";
  if (path.ends_with(removed)) path.erase(path.size() - removed.size());
  return ec ? std::string{} : path;
}

// The children of this process that run the program named `name` (the last part of its path).
inline std::vector<pid_t> ChildrenRunning(const std::string& name) {
  std::vector<pid_t> found;
  for (const pid_t pid : ChildProcesses())
    if (std::filesystem::path(ProgramOf(pid)).filename() == name) found.push_back(pid);
  return found;
}

// A SIGCHLD handler of a caller that reaps every child itself (and so takes their status from
// whoever else waits for them).
inline void ReapEveryChild(int) {
  const int saved = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = saved;
}

// The state letter of process `pid` ('R', 'S', 'T' stopped, 'Z' ended and not yet waited
// for), or 0 when there is no such process.
inline char ProcessState(pid_t pid) {
  const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// CPU seconds of this process, of its children that ended and were waited for, and of those
// that still run.
inline double CpuSecondsWithChildren() {
  auto seconds = [](const timespec& t) { return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec); };
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  double total = seconds(t);
  rusage ended{};
  getrusage(RUSAGE_CHILDREN, &ended);
  total += static_cast<double>(ended.ru_utime.tv_sec + ended.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(ended.ru_utime.tv_usec + ended.ru_stime.tv_usec);
  for (const pid_t pid : ChildProcesses()) {
    clockid_t clock{};
    if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &t) == 0) total += seconds(t);
  }
  return total;
}

}  // namespace testing_support
