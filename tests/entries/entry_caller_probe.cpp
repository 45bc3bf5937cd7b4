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
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

EntryFn Load(const std::string& library, const std::string& name) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Say(std::string("cannot load: ") + dlerror());
    return nullptr;
  }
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
    } else if (step == "fds") {
      Say("fds " + std::to_string(OpenDescriptors()));
    } else {
      Say("unknown step " + step);
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
