// A calling application of the entry libraries (BATTPLAN, FLEETPLAN, DEPORDER), for the tests
// whose caller may not survive what it does: it loads the library with dlopen, takes the steps
// it is given one by one and writes what it saw into its report, a line each (written with
// write(2) at once, so that the lines stand also when the process ends abruptly).
//
//   entry_caller_probe <report> <library> <entry> <step>...
//
// Steps (<dirs> is "<data directory>,<settings directory>"):
//   call=<dirs>        a call on a thread of its own: "code <result>"
//   cancel=<ms>:<dirs> a call on a thread of its own, cancelled (pthread_cancel) <ms>
//                      milliseconds after it started: "ended cancelled", or "ended <result>"
//                      when the call was done before the cancel came
//   held=<dirs>        a thread that disables its cancellation, is cancelled, then calls:
//                      "code <result>", "state <enabled|disabled>" (its state after the call);
//                      then it enables its cancellation again: "ended cancelled" or "ended on"
//   fds                "fds <number of open descriptors>"
//   storm=<us>:<dirs>  a call on a thread of its own, which gets SIGUSR1 every <us>
//                      microseconds until it ends; the handler calls the entry again, on the
//                      data directory "handler" and the settings directory "missing" (which does
//                      not exist), while the thread is in its call: "code <result>", "refused
//                      <handler calls that returned -57>", "allocations <calls of the allocator
//                      in those, -1 when not counted>", "other <each other result of a handler
//                      call, in order, each followed by a space>"
//   in-solve=<dirs>    (BATTPLAN) a small model solved by the library's LPSolveProbl on a thread
//                      of its own; while that thread waits for the solver's helper (stopped for
//                      the while), a signal handler on it solves the model again, then calls the
//                      entry: "handler-solve <status> <calls of the allocator in that solve, -1
//                      when not counted> <its status text>", "handler <result>", then "solve
//                      <status of the interrupted solve>"
//
//   entry_caller_probe <report> exit-race <microseconds> <library>:<entry>:<dirs>...
//
// Starts one thread for each call, each making its first call of that entry, and returns from
// main <microseconds> after they started, whatever they are doing: the calls meet the
// program's exit. A thread whose call returned says "done <index> <result>".
// Exit code 0 when every step could be taken, 1 otherwise.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_processes.h"
#include "handler_allocations.h"
#include "lp_solve_probl.h"

namespace {

using EntryFn = int (*)(const char*, const char*);

int g_report = -1;

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(g_report, text.data(), text.size()) < 0) std::abort();
}

struct Call {
  EntryFn entry = nullptr;
  std::string data, settings;
  int result = 0;
};

// "<data>,<settings>"
Call Parse(EntryFn entry, const std::string& dirs) {
  const size_t comma = dirs.find(',');
  return {entry, dirs.substr(0, comma), comma == std::string::npos ? "" : dirs.substr(comma + 1), 0};
}

void* g_library = nullptr;  // the library of the steps

EntryFn Load(const std::string& library, const std::string& name) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Say(std::string("cannot load: ") + dlerror());
    return nullptr;
  }
  g_library = handle;
  return reinterpret_cast<EntryFn>(dlsym(handle, name.c_str()));
}

void* RunCall(void* arg) {
  auto* call = static_cast<Call*>(arg);
  call->result = call->entry(call->data.c_str(), call->settings.c_str());
  return nullptr;
}

// The thread's end: "cancelled" or the call's result.
std::string Ended(pthread_t thread, const Call& call) {
  void* value = nullptr;
  if (pthread_join(thread, &value) != 0) return "not joined";
  return value == PTHREAD_CANCELED ? "cancelled" : std::to_string(call.result);
}

struct HeldCall {
  Call call;
  pthread_barrier_t disabled, cancelled;
  int stateAfter = -1;
};

void* RunHeldCall(void* arg) {
  auto* held = static_cast<HeldCall*>(arg);
  int old = 0;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
  pthread_barrier_wait(&held->disabled);
  pthread_barrier_wait(&held->cancelled);  // the cancel is pending from here on
  RunCall(&held->call);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &held->stateAfter);
  pthread_testcancel();
  return nullptr;
}

int OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

struct RaceCall {
  int index = 0;
  Call call;
};

void* RunRaceCall(void* arg) {
  auto* race = static_cast<RaceCall*>(arg);
  RunCall(&race->call);
  Say("done " + std::to_string(race->index) + " " + std::to_string(race->call.result));
  return nullptr;
}

// The threads are never joined: main returns while they run. Their calls are never destroyed,
// as the threads may still use them while the program exits.
int ExitRace(long microseconds, char** calls, int count) {
  static auto& races = *new std::vector<RaceCall>(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string text = calls[i];
    const size_t first = text.find(':'), second = text.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return 1;
    const EntryFn entry = Load(text.substr(0, first), text.substr(first + 1, second - first - 1));
    if (!entry) return 1;
    races[static_cast<size_t>(i)] = RaceCall{i, Parse(entry, text.substr(second + 1))};
  }
  for (RaceCall& race : races) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, RunRaceCall, &race) != 0) return 1;
    pthread_detach(thread);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  Say("exit");
  return 0;
}

// What a signal handler that calls the entry uses: set before the signals come, and only
// read, or changed through lock-free atomics, in the handler.
struct HandlerCalls {
  EntryFn entry = nullptr;
  std::string data, settings;
  std::atomic<bool> armed{false};  // the thread is in its call (or about to enter, or just out)
  std::atomic<int> refused{0};
  std::atomic<long> refusedAllocations{0};
  std::atomic<int> others{0};
  std::atomic<int> other[64];
};
HandlerCalls g_handler;

void CallFromHandler(int) {
  const int saved = errno;
  if (g_handler.armed) {
    const long before = MarkedAllocations();
    MarkAllocations(1);
    const int code = g_handler.entry(g_handler.data.c_str(), g_handler.settings.c_str());
    MarkAllocations(0);
    if (code == -57) {
      ++g_handler.refused;
      g_handler.refusedAllocations += before < 0 ? 0 : MarkedAllocations() - before;
    } else if (const int n = g_handler.others++; n < 64) {
      g_handler.other[n] = code;
    }
  }
  errno = saved;
}

bool SetHandler(EntryFn entry, const std::string& data, const std::string& settings) {
  g_handler.entry = entry, g_handler.data = data, g_handler.settings = settings;
  struct sigaction action {};
  action.sa_handler = CallFromHandler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGUSR1, &action, nullptr) == 0;
}

void* RunArmedCall(void* arg) {
  auto* call = static_cast<Call*>(arg);
  g_handler.armed = true;
  call->result = call->entry(call->data.c_str(), call->settings.c_str());
  g_handler.armed = false;
  return nullptr;
}

// A call whose thread gets SIGUSR1 every `microseconds` until it ends. A handler that comes
// just before the call starts or just after it ended makes a call of its own (on the missing
// settings directory: 2 at once); any other is within the call.
bool Storm(EntryFn entry, long microseconds, const std::string& dirs) {
  if (!SetHandler(entry, "handler", "missing")) return false;
  Call call = Parse(entry, dirs);
  std::atomic<bool> done{false};
  struct Armed {
    Call* call;
    std::atomic<bool>* done;
  } armed{&call, &done};
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    auto* a = static_cast<Armed*>(arg);
    RunArmedCall(a->call);
    *a->done = true;
    return nullptr;
  };
  if (pthread_create(&thread, nullptr, body, &armed) != 0) return false;
  while (!done) {
    pthread_kill(thread, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
  }
  pthread_join(thread, nullptr);
  Say("code " + std::to_string(call.result));
  Say("refused " + std::to_string(g_handler.refused.load()));
  Say("allocations " + std::to_string(MarkedAllocations() < 0 ? -1 : g_handler.refusedAllocations.load()));
  std::string other = "other ";
  for (int i = 0; i < std::min(g_handler.others.load(), 64); ++i) other += std::to_string(g_handler.other[i]) + " ";
  Say(other);
  return true;
}

// Whether thread `tid` of this process waits in poll (for the solver's helper).
bool WaitsInPoll(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_poll || call == SYS_ppoll;
}

using SolveFn = decltype(&LPSolveProbl);

// min -x1 - x2 subject to x1 + x2 <= 1.5, x integer in [0, 10]: LP_SOLVED. Allocates nothing
// itself; `work` receives the solver's status text.
int SolveSmall(SolveFn solve, char (&work)[256]) {
  const double obj[] = {-1, -1}, lb[] = {0, 0}, ub[] = {10, 10}, rhs[] = {1.5}, val[] = {1, 1};
  const char ctype[] = {'I', 'I'}, sense[] = {'L'};
  const int beg[] = {0, 1}, cnt[] = {1, 1}, ind[] = {0, 0};
  double x[2] = {}, objval = 0, bound = 0, gap = 0;
  work[0] = '\0';
  return solve("", 1, -1, 0, 0, work, 100.0, 0.0, 2, 1, 0, obj, rhs, sense, beg, cnt, ind, val, lb, ub, ctype, nullptr,
               x, &objval, &bound, &gap, 0);
}

// What the handler of in-solve does and finds.
struct InSolve {
  SolveFn solve = nullptr;
  Call call;
  int solveStatus = 1;
  long solveAllocations = 0;
  char work[256] = {};
  std::atomic<bool> done{false};
};
InSolve g_inSolve;

void SolveAndCallFromHandler(int) {
  const int saved = errno;
  const long before = MarkedAllocations();
  MarkAllocations(1);
  g_inSolve.solveStatus = SolveSmall(g_inSolve.solve, g_inSolve.work);
  MarkAllocations(0);
  g_inSolve.solveAllocations = before < 0 ? -1 : MarkedAllocations() - before;
  g_inSolve.call.result = g_inSolve.call.entry(g_inSolve.call.data.c_str(), g_inSolve.call.settings.c_str());
  g_inSolve.done = true;
  errno = saved;
}

// A solve of the library's LPSolveProbl (the one that the entry's library uses) on a thread of
// its own; while that thread waits for the helper, which is stopped until the handler has
// returned, a signal handler on it solves again and then calls the entry.
bool CallInSolve(EntryFn entry, const std::string& dirs) {
  char work[256];
  g_inSolve.solve = reinterpret_cast<SolveFn>(dlsym(g_library, "LPSolveProbl"));
  if (!g_inSolve.solve || SolveSmall(g_inSolve.solve, work) != LP_SOLVED) return false;  // the helper runs from here on
  const std::vector<pid_t> helpers = testing_support::ChildrenRunning("linsolver-helper");
  if (helpers.size() != 1) return false;
  g_inSolve.call = Parse(entry, dirs);
  struct sigaction action {};
  action.sa_handler = SolveAndCallFromHandler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGUSR1, &action, nullptr) != 0) return false;
  kill(helpers[0], SIGSTOP);
  struct Solving {
    std::atomic<pid_t> tid{0};
    int status = 1;
  } solving;
  pthread_t thread;
  auto body = [](void* arg) -> void* {
    auto* s = static_cast<Solving*>(arg);
    s->tid = static_cast<pid_t>(syscall(SYS_gettid));
    char text[256];
    s->status = SolveSmall(g_inSolve.solve, text);
    return nullptr;
  };
  bool waits = false;
  if (pthread_create(&thread, nullptr, body, &solving) != 0) return false;
  for (int i = 0; i < 2000 && !waits; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    waits = solving.tid != 0 && WaitsInPoll(solving.tid);
  }
  if (waits) pthread_kill(thread, SIGUSR1);
  for (int i = 0; i < 12000 && waits && !g_inSolve.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(helpers[0], SIGCONT);
  pthread_join(thread, nullptr);
  if (!waits || !g_inSolve.done) return false;
  Say("handler-solve " + std::to_string(g_inSolve.solveStatus) + " " + std::to_string(g_inSolve.solveAllocations) +
      " " + g_inSolve.work);
  Say("handler " + std::to_string(g_inSolve.call.result));
  Say("solve " + std::to_string(solving.status));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  g_report = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (g_report < 0) return 2;
  if (std::strcmp(argv[2], "exit-race") == 0) return ExitRace(std::atol(argv[3]), argv + 4, argc - 4);

  const EntryFn entry = Load(argv[2], argv[3]);
  if (!entry) return 1;
  bool ok = true;
  for (int a = 4; a < argc; ++a) {
    const std::string step = argv[a];
    pthread_t thread;
    if (step.starts_with("call=")) {
      Call call = Parse(entry, step.substr(5));
      ok = pthread_create(&thread, nullptr, RunCall, &call) == 0 && ok;
      Say("code " + Ended(thread, call));
    } else if (step.starts_with("cancel=")) {
      const size_t colon = step.find(':');
      Call call = Parse(entry, step.substr(colon + 1));
      if (pthread_create(&thread, nullptr, RunCall, &call) != 0) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(step.c_str() + 7)));
      pthread_cancel(thread);
      Say("ended " + Ended(thread, call));
    } else if (step.starts_with("held=")) {
      HeldCall held{Parse(entry, step.substr(5)), {}, {}, -1};
      pthread_barrier_init(&held.disabled, nullptr, 2);
      pthread_barrier_init(&held.cancelled, nullptr, 2);
      if (pthread_create(&thread, nullptr, RunHeldCall, &held) != 0) return 1;
      pthread_barrier_wait(&held.disabled);
      pthread_cancel(thread);
      pthread_barrier_wait(&held.cancelled);
      void* value = nullptr;
      pthread_join(thread, &value);
      Say("code " + std::to_string(held.call.result));
      Say(std::string("state ") + (held.stateAfter == PTHREAD_CANCEL_DISABLE ? "disabled" : "enabled"));
      Say(std::string("ended ") + (value == PTHREAD_CANCELED ? "cancelled" : "on"));
      pthread_barrier_destroy(&held.disabled);
      pthread_barrier_destroy(&held.cancelled);
    } else if (step.starts_with("storm=")) {
      const size_t colon = step.find(':');
      ok = Storm(entry, std::atol(step.c_str() + 6), step.substr(colon + 1)) && ok;
    } else if (step.starts_with("in-solve=")) {
      ok = CallInSolve(entry, step.substr(9)) && ok;
    } else if (step == "fds") {
      Say("fds " + std::to_string(OpenDescriptors()));
    } else {
      Say("unknown step " + step);
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
