#include "linsolver/solve_process.h"

#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "lp_solve_probl.h"

namespace linsolver {
namespace {

constexpr size_t kTextSize = 256;
// What the first line of the child's output may add to the failure text.
constexpr size_t kQuotedOutput = 180;

// The block that the child fills and the caller reads: the result, then the solution.
struct SharedResult {
  std::atomic<int> done;  // set by the child once everything else is written
  int status;
  double objective, bound, gap;
  int64_t count;  // values of the solution that follow the block
  char text[kTextSize];
};

class SharedBlock {
 public:
  explicit SharedBlock(int numcols)
      : size_(sizeof(SharedResult) + sizeof(double) * static_cast<size_t>(std::max(numcols, 0))) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) block_ = static_cast<SharedResult*>(p);
  }
  ~SharedBlock() {
    if (block_) munmap(block_, size_);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  SharedResult* get() const { return block_; }
  double* values() const { return reinterpret_cast<double*>(block_ + 1); }
  size_t capacity() const { return (size_ - sizeof(SharedResult)) / sizeof(double); }

 private:
  size_t size_;
  SharedResult* block_ = nullptr;
};

// A file in memory that takes the child's standard output and error.
class OutputFile {
 public:
  OutputFile() : fd_(memfd_create("linsolver-output", MFD_CLOEXEC)) {}
  ~OutputFile() {
    if (fd_ >= 0) close(fd_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int fd() const { return fd_; }
  // The first line with text (at most a few KB are read).
  std::string FirstLine() const {
    if (fd_ < 0) return {};
    char buffer[4096];
    const ssize_t n = pread(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    std::string_view text(buffer, static_cast<size_t>(n));
    while (!text.empty()) {
      const size_t end = std::min(text.find('\n'), text.size());
      if (end > 0) return std::string(text.substr(0, end));
      text.remove_prefix(end + 1);
    }
    return {};
  }

 private:
  int fd_;
};

// The assertion message of glibc ("prog: file:line: function: Assertion `expr' failed.")
// without the program and the function; any other line as it is, cut to kQuotedOutput.
std::string ShortOutput(std::string line) {
  const std::string prefix = std::string(program_invocation_short_name) + ": ";
  if (line.starts_with(prefix)) line.erase(0, prefix.size());
  const size_t assertion = line.find(": Assertion `");
  const size_t place = line.find(": ");
  if (assertion != std::string::npos && place < assertion) line.erase(place, assertion - place);
  if (line.size() > kQuotedOutput) line = line.substr(0, kQuotedOutput) + "...";
  return line;
}

std::string HowItEnded(int status, bool reaped) {
  if (!reaped) return "the solver process ended without a result";
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = strsignal(sig);
    return "the solver process ended by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  return "the solver process exited with code " + std::to_string(WEXITSTATUS(status)) + " without a result";
}

[[noreturn]] void RunChild(const std::function<SolveResult()>& solve, const SharedBlock& shared, int output) {
  // A fault of the solver ends this process plainly, whatever the caller has installed.
  for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    signal(sig, SIG_DFL);
  }
  sigset_t faults;
  sigemptyset(&faults);
  for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigaddset(&faults, sig);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
  if (output >= 0) {
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
  }
  SolveResult result;
  try {
    result = solve();
  } catch (...) {
    result.status = LP_ERR_INTERNAL;
    result.text = "internal error";
  }
  SharedResult* r = shared.get();
  r->status = result.status;
  r->objective = result.objective, r->bound = result.bound, r->gap = result.gap;
  const size_t count = std::min(result.x.size(), shared.capacity());
  std::copy_n(result.x.begin(), count, shared.values());
  r->count = static_cast<int64_t>(count);
  const size_t n = std::min(result.text.size(), kTextSize - 1);
  std::memcpy(r->text, result.text.data(), n);
  r->text[n] = '\0';
  r->done.store(1, std::memory_order_release);
  // No exit handlers, no flushing of the caller's stdio buffers, no leak check: the process
  // only carried the solve.
  _exit(0);
}

}  // namespace

SolveResult SolveInChild(int numcols, const std::function<SolveResult()>& solve) {
  SharedBlock shared(numcols);
  if (!shared.get()) return solve();
  OutputFile output;
  const pid_t pid = fork();
  if (pid < 0) return solve();
  if (pid == 0) RunChild(solve, shared, output.fd());

  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // A caller that reaps every child (or ignores SIGCHLD) leaves nothing to wait for: the
  // block then tells whether the child finished.
  const SharedResult* r = shared.get();
  const bool finished = r->done.load(std::memory_order_acquire) == 1 &&
                        (waited != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  SolveResult result;
  if (finished) {
    result.status = r->status;
    result.objective = r->objective, result.bound = r->bound, result.gap = r->gap;
    result.x.assign(shared.values(), shared.values() + r->count);
    result.text = r->text;
    return result;
  }
  result.status = LP_ERR_SOLVER;
  result.ended = true;
  result.text = HowItEnded(status, waited == pid);
  if (const std::string line = output.FirstLine(); !line.empty()) result.text += ": " + ShortOutput(line);
  return result;
}

}  // namespace linsolver
