// A calling application of libbattplanlib.so that exits while it plans: it takes the steps it
// is given one by one, then returns from main, and writes what it saw into its report.
//
//   entry_exit_probe <report> <library> <step>...
//
// Steps:
//   atexit-call=<dir>  an exit handler (registered now: give it before load) that calls
//                      BATTPLAN(dir, dir): "exit-call <code>"
//   atexit-join        an exit handler (registered now) that waits for the thread of thread=
//                      and says "thread <code>"
//   load               load the library
//   call=<dir>         BATTPLAN(dir, dir): "call <code>"
//   thread=<dir>       BATTPLAN(dir, dir) on a thread of its own; returns once that thread waits
//                      for the solver's helper and the helper is stopped (SIGSTOP), so that the
//                      exit comes certainly in the middle of a solve
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "common/testing/child_processes.h"

namespace {

using EntryFn = int (*)(const char*, const char*);

struct State {
  std::string report;
  EntryFn entry = nullptr;
  std::string threadDir, exitDir;
  std::atomic<pid_t> tid{0};
  pthread_t thread{};
  bool threadStarted = false;
  int threadCode = 1;
};
State* state = nullptr;  // never destroyed: the exit handlers use it

void Say(const std::string& line) {
  if (std::FILE* file = std::fopen(state->report.c_str(), "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Whether thread `tid` of this process waits in a system call (poll or a receive).
bool Waiting(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_poll || call == SYS_ppoll || call == SYS_recvfrom;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  state = new State;
  state->report = argv[1];
  const std::string library = argv[2];
  for (int a = 3; a < argc; ++a) {
    const std::string step = argv[a];
    if (step.starts_with("atexit-call=")) {
      state->exitDir = step.substr(12);
      atexit([] { Say("exit-call " + std::to_string(state->entry(state->exitDir.c_str(), state->exitDir.c_str()))); });
    } else if (step == "atexit-join") {
      atexit([] {
        if (!state->threadStarted) return;
        pthread_join(state->thread, nullptr);
        Say("thread " + std::to_string(state->threadCode));
      });
    } else if (step == "load") {
      void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        Say(std::string("cannot load: ") + dlerror());
        return 1;
      }
      state->entry = reinterpret_cast<EntryFn>(dlsym(handle, "BATTPLAN"));
    } else if (step.starts_with("call=")) {
      const std::string dir = step.substr(5);
      Say("call " + std::to_string(state->entry(dir.c_str(), dir.c_str())));
    } else if (step.starts_with("thread=")) {
      state->threadDir = step.substr(7);
      auto body = [](void*) -> void* {
        state->tid = static_cast<pid_t>(syscall(SYS_gettid));
        state->threadCode = state->entry(state->threadDir.c_str(), state->threadDir.c_str());
        return nullptr;
      };
      if (pthread_create(&state->thread, nullptr, body, nullptr) != 0) return 1;
      state->threadStarted = true;
      bool inside = false;
      for (int i = 0; i < 60000 && !inside; ++i) {  // two minutes and more: a sanitizer build on a busy machine
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inside = state->tid != 0 && !testing_support::ChildrenRunning("linsolver-helper").empty() &&
                 Waiting(state->tid);
      }
      if (!inside) {
        Say("never inside a solve");
        return 1;
      }
      for (const pid_t pid : testing_support::ChildrenRunning("linsolver-helper")) kill(pid, SIGSTOP);
    } else {
      Say("unknown step " + step);
      return 1;
    }
  }
  return 0;
}
