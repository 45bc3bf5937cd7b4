// A program that the caller starts on another thread while a call runs (system, popen,
// posix_spawn) inherits none of the files that the call has open: every descriptor that the
// libraries open is close-on-exec. One thread calls an entry again and again on its data while
// another starts `ls -l /proc/self/fd` in a loop; no child may list a file of the test's folder
// (the data directory, and the current directory, where FLEETPLAN writes "debug_dll.out").
// A child counts as started inside a call's file writing when this process held a file of the
// folder, under the same descriptor, both just before the child was started and just after.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battplan/bench/depot_generator.h"
#include "battplan/tests/small_depot.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

extern char** environ;

namespace fs = std::filesystem;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

// One kind of call, on a data directory and a settings directory of its own.
struct CallKind {
  std::string settings;
  std::function<void(const fs::path& data)> input;
};

struct InheritCase {
  const char* name;
  const char* library;
  const char* settingsFile;
  std::vector<CallKind> calls;  // made in turn; each returns 0
};

// Twelve groups of some 5,000 departures each, as JSON and text input.
void LongOrder(const fs::path& data) {
  std::string names, quotedNames, counts;
  for (int g = 0; g < 12; ++g) {
    names += common::Sprintf("%sG%d", g ? "," : "", g);
    quotedNames += common::Sprintf("%s\"G%d\"", g ? "," : "", g);
    counts += common::Sprintf("%s%d", g ? "," : "", 5000 + g * 7);
  }
  WriteFile(data / "deporderin.txt", names + "\n" + counts + "\n");
  WriteFile(data / "deporderin.json", "{\"sn_b\": [" + quotedNames + "], \"nv_b\": [" + counts + "]}\n");
}

void CopyExample(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

void City(const fs::path& data) { CopyExample("city", data); }

// Two e-buses: a plan of a few small solves.
void SmallDepot(const fs::path& data) {
  batt_test::WriteDepot(data.string(), {{{"6.00", "9.30"}, {"12.00", "15.00"}}, {{"7.00", "11.00"}}},
                        batt_test::kDefaultGrids);
}

// 256 e-buses: tables long enough to be written while children are started.
void LargeDepot(const fs::path& data) { battplan_bench::WriteDepot(data, 256); }

const InheritCase kCases[] = {
    // The conversion's "deporderin.txt.new", the order and its twin; "deporderin.json.new".
    {"DEPORDER", DEPORDERLIB_PATH, "deporder.ini", {{"json=1\n", LongOrder}, {"json=0\nmeth=2\n", LongOrder}}},
    // The tables as JSON (meth 50); a plan with its ".sol" files and summary.
    {"FLEETPLAN", FLEETPLANLIB_PATH, "probl.ini",
     {{"json=0\nmeth=50\n", City}, {"json=0\nnp=20\nnit=100\nnit_non=50\nprn_sol=19\n", City}}},
    // "probl.out" alone, the JSON tables, a plan.
    {"BATTPLAN", BATTPLANLIB_PATH, "battplan.ini",
     {{"typ_pr=0\njson=0\n", LargeDepot}, {"typ_pr=3\njson=0\n", LargeDepot}, {"typ_pr=1\njson=0\n", SmallDepot}}},
};

void PrintTo(const InheritCase& c, std::ostream* out) { *out << c.name; }

// This process's descriptors that name a file under `root`: number -> target.
std::map<int, std::string> HeldUnder(const std::string& root) {
  std::map<int, std::string> held;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(entry.path(), ec).string();
    if (!ec && target.starts_with(root)) held[std::stoi(entry.path().filename().string())] = target;
  }
  return held;
}

// Starts `ls -l /proc/self/fd` and gives what it printed; false when it could not be run.
// `started` runs as soon as the child has been started (the child runs `ls` by then).
bool ListChildDescriptors(std::string& listing, const std::function<void()>& started) {
  listing.clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char ls[] = "ls", dashL[] = "-l", fdDir[] = "/proc/self/fd";
  char* argv[] = {ls, dashL, fdDir, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ);
  if (spawned == 0) started();
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) listing.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class InheritedDescriptors : public ::testing::TestWithParam<InheritCase> {};

TEST_P(InheritedDescriptors, ProgramsStartedDuringCallsHoldNoFileOfTheCall) {
  const InheritCase& c = GetParam();
  void* library = dlopen(c.library, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  const auto entry = reinterpret_cast<EntryFn>(dlsym(library, c.name));
  ASSERT_TRUE(entry) << dlerror();
  const fs::path root = fs::canonical(testing_support::FreshTestDir("ebus_inherit_"));
  const std::string rootText = root.string() + "/";
  // Each kind of call in folders of its own, written before any child is started: this process
  // writes nothing while the children run.
  const auto dataDir = [](size_t k) { return "data" + std::to_string(k); };
  const auto iniDir = [](size_t k) { return "ini" + std::to_string(k); };
  for (size_t k = 0; k < c.calls.size(); ++k) {
    fs::create_directories(root / dataDir(k));
    c.calls[k].input(root / dataDir(k));
    fs::create_directories(root / iniDir(k));
    WriteFile(root / iniDir(k) / c.settingsFile, c.calls[k].settings);
  }
  const fs::path oldCwd = fs::current_path();
  fs::current_path(root);  // FLEETPLAN's "debug_dll.out" lands in the folder too

  // Enough children started inside a call's file writing, and every setting called a few
  // times; the deadline is reached only by a hang.
  constexpr int kOverlaps = 20;
  constexpr int kCallsPerSetting = 3;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  std::atomic<bool> done{false};
  std::atomic<int> overlaps{0};
  int children = 0, holding = 0;
  std::map<std::string, int> heldFiles;  // name -> children that held it
  std::string spawnFailure;

  std::thread starter([&] {
    while (!done) {
      const std::map<int, std::string> before = HeldUnder(rootText);
      std::map<int, std::string> after;
      std::string listing;
      if (!ListChildDescriptors(listing, [&] { after = HeldUnder(rootText); })) {
        spawnFailure = "ls could not be run";
        done = true;
        break;
      }
      ++children;
      for (const auto& [fd, target] : before) {
        const auto still = after.find(fd);
        if (still != after.end() && still->second == target) {
          ++overlaps;
          break;
        }
      }
      std::istringstream lines(listing);
      bool held = false;
      for (std::string line; std::getline(lines, line);) {
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos || line.compare(arrow + 4, rootText.size(), rootText) != 0) continue;
        held = true;
        ++heldFiles[fs::path(line.substr(arrow + 4)).filename().string()];
      }
      holding += held ? 1 : 0;
    }
  });

  std::vector<int> calls(c.calls.size(), 0);
  std::string failedCall;
  for (size_t k = 0; !done; k = (k + 1) % c.calls.size()) {
    if (const int code = entry(dataDir(k).c_str(), iniDir(k).c_str()); code != 0) {
      failedCall = c.calls[k].settings + "-> " + std::to_string(code);
      break;
    }
    ++calls[k];
    bool enough = overlaps >= kOverlaps;
    for (const int n : calls) enough = enough && n >= kCallsPerSetting;
    if (enough || std::chrono::steady_clock::now() > deadline) break;
  }
  done = true;
  starter.join();
  fs::current_path(oldCwd);

  std::string held;
  for (const auto& [name, count] : heldFiles) held += " " + name + ":" + std::to_string(count);
  const std::string summary = std::to_string(children) + " children, " + std::to_string(overlaps) +
                              " started inside a call's file writing, " + std::to_string(holding) +
                              " held a file of the folder" + (held.empty() ? "" : " (" + held + " )");
  RecordProperty("children", summary);
  ASSERT_EQ(spawnFailure, "");
  ASSERT_EQ(failedCall, "");
  ASSERT_GE(overlaps, kOverlaps) << "too few children met a call's file writing before the deadline: " << summary;
  EXPECT_EQ(holding, 0) << summary;
}

INSTANTIATE_TEST_SUITE_P(Entries, InheritedDescriptors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
