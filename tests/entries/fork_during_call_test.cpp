// A child made by fork while another thread of its parent is inside a call of a library, as a
// Python program's multiprocessing with the fork start method makes one: the child's call
// never waits for the lock that the parent's call held. The engines' state may be half-changed
// in the child, so its call is refused at once with its own code, touching no file: its parent's
// folder, on which it is called, keeps what the parent's call writes, nothing more. The parent's
// call is held certainly inside the library: it writes its result into a FIFO, whose open
// waits until the test reads it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <thread>

#include "common/testing/test_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

struct ForkCase {
  const char* name;
  const char* library;
  const char* example;   // the data directory's tables
  const char* settingsFile;
  const char* settings;
  const char* heldFile;  // a result file that the call writes, made a FIFO
};

constexpr int kCallRefused = -57;

std::string CaseName(const ::testing::TestParamInfo<ForkCase>& info) { return info.param.name; }
void PrintTo(const ForkCase& c, std::ostream* os) { *os << c.name; }

class ForkDuringCall : public ::testing::TestWithParam<ForkCase> {};

// Whether thread `tid` of this process waits in open() (of the FIFO).
bool WaitsInOpen(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long call = -1;
  file >> call;
  return call == SYS_openat || call == SYS_open;
}

fs::path DataDir(const fs::path& root, const char* name, const ForkCase& c) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / c.example))
    fs::copy_file(entry.path(), dir / entry.path().filename());
  WriteFile(dir / c.settingsFile, c.settings);
  return dir;
}

TEST_P(ForkDuringCall, TheChildsCallIsRefusedAtOnce) {
  const ForkCase& c = GetParam();
  const fs::path root = testing_support::FreshTestDir();
  const fs::path held = DataDir(root, "held", c);
  ASSERT_EQ(mkfifo((held / c.heldFile).c_str(), 0600), 0);
  void* library = dlopen(c.library, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto entry = reinterpret_cast<EntryFn>(dlsym(library, c.name));
  ASSERT_NE(entry, nullptr);

  std::atomic<pid_t> tid{0};
  int heldResult = 1;
  std::thread parentCall([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    heldResult = entry(held.c_str(), held.c_str());
  });
  // Lets the parent's call write its result and end, however the test goes.
  struct ReadHeld {
    fs::path fifo;
    std::thread& call;
    void Release() {
      if (!call.joinable()) return;
      std::ifstream(fifo).ignore(std::numeric_limits<std::streamsize>::max());
      call.join();
    }
    ~ReadHeld() { Release(); }
  } release{held / c.heldFile, parentCall};
  bool inside = false;
  // Ten minutes and more: a sanitized BATTPLAN on a busy machine takes minutes to get there.
  for (int i = 0; i < 120000 && !inside; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    inside = tid != 0 && WaitsInOpen(tid);
  }
  ASSERT_TRUE(inside) << "the call did not reach its result file";

  const pid_t pid = fork();
  if (pid == 0) {
    alarm(120);  // a call that waits for the parent's lock would wait for ever
    const int code = entry(held.c_str(), held.c_str());
    _exit(code == kCallRefused ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "the child's call waited for the parent's lock" : "the child's call was not refused");

  // The parent's call goes on as if nothing had happened, and its folder holds its plan alone.
  release.Release();
  EXPECT_EQ(heldResult, 0);
  EXPECT_FALSE(fs::exists(held / "errors.out")) << ReadFile(held / "errors.out");
  // A child forked after the call ended calls as any process (here on a data directory that
  // does not exist: 1 at once).
  const pid_t later = fork();
  if (later == 0) {
    alarm(60);
    const std::string missing = (root / "missing").string();
    _exit(entry(missing.c_str(), "") == 1 ? 0 : 1);
  }
  waitpid(later, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child forked between calls";
}

// A signal handler that interrupted a call calls the entry again on the same thread and the same
// folder (here while the call waits to write its result): that call is refused at once, never
// waits for the lock that its own thread holds and writes nothing, and the interrupted call
// goes on.
TEST_P(ForkDuringCall, ACallFromASignalHandlerWithinACallIsRefused) {
  const ForkCase& c = GetParam();
  const fs::path root = testing_support::FreshTestDir();
  const fs::path held = DataDir(root, "held", c);
  ASSERT_EQ(mkfifo((held / c.heldFile).c_str(), 0600), 0);
  void* library = dlopen(c.library, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  static EntryFn entry = nullptr;
  static std::string innerDir;
  static std::atomic<int> innerCode{1};
  entry = reinterpret_cast<EntryFn>(dlsym(library, c.name));
  innerDir = held.string();
  innerCode = 1;
  struct sigaction action {};
  action.sa_handler = [](int) { innerCode = entry(innerDir.c_str(), innerDir.c_str()); };
  action.sa_flags = SA_RESTART;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  std::atomic<pid_t> tid{0};
  int heldResult = 1;
  std::thread call([&] {
    tid = static_cast<pid_t>(syscall(SYS_gettid));
    heldResult = entry(held.c_str(), held.c_str());
  });
  bool inside = false;
  for (int i = 0; i < 120000 && !inside; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    inside = tid != 0 && WaitsInOpen(tid);
  }
  if (inside) pthread_kill(call.native_handle(), SIGUSR1);
  // A call that waits for its own thread's lock waits for ever: two minutes tell.
  for (int i = 0; i < 24000 && innerCode == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int refused = innerCode;
  std::ifstream(held / c.heldFile).ignore(std::numeric_limits<std::streamsize>::max());
  call.join();
  sigaction(SIGUSR1, &previous, nullptr);
  ASSERT_TRUE(inside) << "the call did not reach its result file";
  EXPECT_EQ(refused, kCallRefused) << "1: the call from the handler waited for its own thread's lock";
  EXPECT_EQ(heldResult, 0);
  EXPECT_FALSE(fs::exists(held / "errors.out")) << ReadFile(held / "errors.out");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ForkDuringCall,
    ::testing::Values(ForkCase{"DEPORDER", DEPORDERLIB_PATH, "deporder", "deporder.ini", "json=0\n", "deporder.out"},
                      ForkCase{"FLEETPLAN", FLEETPLANLIB_PATH, "city", "probl.ini",
                               "json=0\nnp=20\nnit=100\nnit_non=50\n", "solution.out"},
                      ForkCase{"BATTPLAN", BATTPLANLIB_PATH, "battery", "battplan.ini", "typ_pr=1\njson=0\n",
                               "solution.out"}),
    CaseName);

}  // namespace
