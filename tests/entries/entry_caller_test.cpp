// The entries (DEPORDER, FLEETPLAN, BATTPLAN) as a calling application meets them when its
// threads are cancelled or its program exits while a call runs. Each caller is a program of its
// own (the probe, entry_caller_probe.cpp), since a fault here ends the caller's process; the
// test reads what the probe reported and compares the data directory with that of a lone run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battplan/bench/depot_generator.h"
#include "common/testing/program_run.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"

namespace fs = std::filesystem;
using testing_support::WriteFile;

namespace {

using Files = std::map<std::string, std::string>;  // name -> content

struct TEntry {
  const char* name;     // the exported function
  const char* library;  // its shared library
  std::function<void(const fs::path& data)> input;  // fills the data directory
  const char* settingsFile;
  std::string settings;
  // BATTPLAN keeps its solver's helper process (and the descriptors to it) between calls.
  bool keepsDescriptors = false;
  const char* size = "";  // tells a smaller input of the same entry apart
};

void CopyExample(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// Twelve groups of about `departures` departures each.
void WriteOrder(const fs::path& data, int departures) {
  std::string names, counts;
  for (int g = 0; g < 12; ++g) {
    names += common::Sprintf("%sG%d", g ? "," : "", g);
    counts += common::Sprintf("%s%d", g ? "," : "", departures + g * 7);
  }
  WriteFile(data / "deporderin.txt", names + "\n" + counts + "\n");
}

// 1.2 million departures: the order is long enough to be cancelled while it is formed and while
// it is written.
void WriteLongOrder(const fs::path& data) { WriteOrder(data, 100000); }

const TEntry kDeporder{"DEPORDER", DEPORDERLIB_PATH, WriteLongOrder, "deporder.ini", "json=0\n"};
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' checks make every run some ten times longer: a tenth of the search.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The city example with a search of about two seconds.
const TEntry kFleetplan{"FLEETPLAN", FLEETPLANLIB_PATH, [](const fs::path& data) { CopyExample("city", data); },
                        "probl.ini",
                        kSanitized ? "json=0\nnp=20\nnit=10000\nnit_non=10000\n"
                                   : "json=0\nnp=20\nnit=100000\nnit_non=100000\n"};
// A depot of 4 e-buses: many small solves, about two seconds in all.
const TEntry kBattplan{"BATTPLAN", BATTPLANLIB_PATH,
                       [](const fs::path& data) { battplan_bench::WriteDepot(data, 4); }, "battplan.ini",
                       "typ_pr=1\njson=0\n", true};

void PrintTo(const TEntry& entry, std::ostream* out) { *out << entry.name; }
std::string EntryName(const ::testing::TestParamInfo<TEntry>& info) { return info.param.name; }

// The files of a data directory, without the lines that name the directory or the time the
// run took: those differ between runs of one input in different directories.
Files ReadFiles(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string& text = files[entry.path().filename().string()];
    for (std::string line; std::getline(in, line);)
      if (line.find(dir.string()) == std::string::npos && !line.starts_with("Time solution=")) text += line + "\n";
  }
  return files;
}

// The first line where two texts differ: "<expected line> | <actual line>".
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string x, y;
  while (true) {
    const bool more = static_cast<bool>(std::getline(a, x)), moreActual = static_cast<bool>(std::getline(b, y));
    if (!more && !moreActual) return "";
    if (!more || !moreActual || x != y) return (more ? x : "(end)") + " | " + (moreActual ? y : "(end)");
  }
}

// The files that differ, each with its first differing line, and those that only one side has.
std::vector<std::string> Differences(const Files& expected, const Files& actual) {
  std::vector<std::string> names;
  for (const auto& [name, text] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) names.push_back(name + " (missing)");
    else if (found->second != text) names.push_back(name + ": " + FirstDifference(text, found->second));
  }
  for (const auto& [name, text] : actual)
    if (!expected.contains(name)) names.push_back(name + " (not in the lone run)");
  return names;
}

struct ProbeRun {
  bool exited = false;  // by itself, not killed by a signal (an abort) or at the limit
  int exitCode = -1;
  int signal = 0;
  std::vector<std::string> lines;  // its report
  std::string errors;              // its standard error (a sanitizer's report)

  std::vector<std::string> Lines(const std::string& head) const {
    std::vector<std::string> found;
    for (const std::string& line : lines)
      if (line.starts_with(head + " ")) found.push_back(line.substr(head.size() + 1));
    return found;
  }
};

// Runs the probe in `cwd`; gives up on it after `limit` seconds.
ProbeRun RunProbe(const fs::path& cwd, const std::vector<std::string>& args, double limit = 120) {
  const fs::path report = cwd / "report.txt", errors = cwd / "stderr.txt";
  fs::remove(report);
  std::vector<std::string> argv{ENTRY_CALLER_PROBE_PATH, report.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing_support::ProgramEnd end = testing_support::RunProgram(
      argv, limit, [&] { return chdir(cwd.c_str()) == 0 && freopen(errors.c_str(), "w", stderr); });
  ProbeRun run;
  run.exited = end.exited;
  run.exitCode = end.exitCode;
  run.signal = end.signal;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) run.lines.push_back(line);
  std::ifstream err(errors);
  std::ostringstream text;
  text << err.rdbuf();
  run.errors = text.str();
  return run;
}

std::string Describe(const ProbeRun& run) {
  std::string text = run.exited ? "exit code " + std::to_string(run.exitCode)
                                : "ended by signal " + std::to_string(run.signal);
  for (const std::string& line : run.lines) text += "\n  " + line;
  if (!run.errors.empty()) text += "\nstandard error:\n" + run.errors.substr(0, 4000);
  return text;
}

// AddressSanitizer takes the unwinding of a thread cancelled in a system call for a stack
// fault of its own runtime (its sigaltstack interceptor, called from __asan_handle_no_return:
// google/sanitizers#1399); such a run says nothing about the entry.
bool SanitizerMistookTheCancel(const ProbeRun& run) {
  return run.errors.find("__asan::PlatformUnpoisonStacks") != std::string::npos &&
         run.errors.find("__interceptor_sigaltstack") != std::string::npos;
}

// A folder with a data directory "data" filled by the entry and a settings directory "ini".
fs::path Prepare(const TEntry& entry, const fs::path& root) {
  fs::create_directories(root / "data");
  fs::create_directories(root / "ini");
  entry.input(root / "data");
  WriteFile(root / "ini" / entry.settingsFile, entry.settings);
  return root;
}

// What the entry writes into a fresh data directory when it runs alone, and how long it takes:
// made once per entry for the test program.
struct LoneRun {
  Files files;
  double seconds = 0;
};

const LoneRun& Lone(const TEntry& entry) {
  static std::mutex mutex;
  static std::map<std::string, LoneRun> runs;
  const std::lock_guard lock(mutex);
  const std::string key = std::string(entry.name) + entry.size;
  if (const auto found = runs.find(key); found != runs.end()) return found->second;
  static testing_support::TempDir dir("ebus_lone_");
  const fs::path root = Prepare(entry, dir.path() / key);
  const auto start = std::chrono::steady_clock::now();
  const ProbeRun run = RunProbe(root, {entry.library, entry.name, "call=data,ini"});
  LoneRun& lone = runs[key];
  lone.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.Lines("code"), std::vector<std::string>{"0"}) << Describe(run);
  lone.files = ReadFiles(root / "data");
  return lone;
}

class EntryCaller : public ::testing::TestWithParam<TEntry> {
 protected:
  testing_support::TempDir dir_{"ebus_entry_caller_"};
};

// A thread cancelled (pthread_cancel) inside a call, at once, in its input, in its search or
// in its output: the process lives on, the thread ends cancelled, no descriptor is left open,
// and the next call, from another thread on the same data directory, writes what a lone run
// writes.
TEST_P(EntryCaller, ACancelledCallLeavesTheNextToPlanAsAlone) {
  const TEntry& entry = GetParam();
  const LoneRun& lone = Lone(entry);
  for (const int ms : {0, 1, 10, 100, 1000}) {
    SCOPED_TRACE(common::Sprintf("cancelled after %d ms", ms));
    const fs::path root = Prepare(entry, dir_.path() / std::to_string(ms));
    const ProbeRun run = RunProbe(root, {entry.library, entry.name, "fds", common::Sprintf("cancel=%d:data,ini", ms),
                                         "fds", "call=data,ini"});
    if (SanitizerMistookTheCancel(run)) GTEST_SKIP() << Describe(run);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    const std::vector<std::string> ended = run.Lines("ended");
    ASSERT_EQ(ended.size(), 1u) << Describe(run);
    // A cancel that comes at once finds the call running; a later one may come after its end
    // (the lone run's time holds the probe's own start, long in a sanitizer build).
    if (ms <= 10 && ms < lone.seconds * 1000 / 2) {
      EXPECT_EQ(ended[0], "cancelled") << Describe(run);
    } else {
      EXPECT_TRUE(ended[0] == "cancelled" || ended[0] == "0") << Describe(run);
    }
    if (!entry.keepsDescriptors) {
      const std::vector<std::string> fds = run.Lines("fds");
      ASSERT_EQ(fds.size(), 2u) << Describe(run);
      EXPECT_EQ(fds[1], fds[0]) << "descriptors before the cancelled call, and after it";
    }
    EXPECT_EQ(run.Lines("code"), std::vector<std::string>{"0"}) << Describe(run);
    EXPECT_EQ(Differences(lone.files, ReadFiles(root / "data")), std::vector<std::string>{});
  }
}

// A cancel that comes while the caller has the thread's cancellation disabled stays pending:
// the call completes as a lone run, leaves the thread's state as it found it, and the thread
// is cancelled once it enables cancellation again.
TEST_P(EntryCaller, ACancelHeldOffByTheCallerStaysPending) {
  const TEntry& entry = GetParam();
  const LoneRun& lone = Lone(entry);
  const fs::path root = Prepare(entry, dir_.path() / "held");
  const ProbeRun run = RunProbe(root, {entry.library, entry.name, "held=data,ini"});
  ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
  EXPECT_EQ(run.Lines("code"), std::vector<std::string>{"0"}) << Describe(run);
  EXPECT_EQ(run.Lines("state"), std::vector<std::string>{"disabled"}) << Describe(run);
  EXPECT_EQ(run.Lines("ended"), std::vector<std::string>{"cancelled"}) << Describe(run);
  EXPECT_EQ(Differences(lone.files, ReadFiles(root / "data")), std::vector<std::string>{});
}

// A thread in a call gets a signal every 500 us, whose handler calls the same entry again: each
// such call is refused at once (-57) without a call of the allocator and without a file,
// whatever the call was doing when the signal came (allocating, starting, letting go of its
// lock), the process lives on, and the call writes what it writes alone. A refusal that
// allocated broke the heap that the interrupted call was changing, or waited for ever for the
// allocator's lock that it held; one that came between the end of the thread's mark and its
// lock waited for its own thread.
class EntrySignalStorm : public EntryCaller {};

TEST_P(EntrySignalStorm, CallsFromASignalHandlerWithinTheCallAreRefused) {
  const TEntry& entry = GetParam();
  const LoneRun& lone = Lone(entry);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(common::Sprintf("round %d", round));
    const fs::path root = Prepare(entry, dir_.path() / ("storm" + std::to_string(round)));
    fs::create_directories(root / "handler");
    // Only a hang reaches the limit: a busy machine may slow the storm's call far more than it
    // slowed the lone run.
    const ProbeRun run =
        RunProbe(root, {entry.library, entry.name, "storm=500:data,ini"}, 240 + 20 * lone.seconds);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.Lines("code"), std::vector<std::string>{"0"}) << Describe(run);
    const std::vector<std::string> refused = run.Lines("refused");
    ASSERT_EQ(refused.size(), 1u) << Describe(run);
    EXPECT_GT(std::stoi(refused[0]), 0) << Describe(run);
    // -1: a sanitizer's allocator, which is not counted.
    const std::vector<std::string> allocations = run.Lines("allocations");
    EXPECT_TRUE(allocations == std::vector<std::string>{"0"} || allocations == std::vector<std::string>{"-1"})
        << Describe(run);
    // A handler that came just before the call started or just after it ended made a call of
    // its own, on a settings directory that does not exist.
    const std::vector<std::string> other = run.Lines("other");
    ASSERT_EQ(other.size(), 1u) << Describe(run);
    std::istringstream codes(other[0]);
    for (std::string code; codes >> code;) EXPECT_EQ(code, "2") << Describe(run);
    EXPECT_TRUE(fs::is_empty(root / "handler")) << "a refused call wrote into its data directory";
    EXPECT_EQ(Differences(lone.files, ReadFiles(root / "data")), std::vector<std::string>{});
  }
}

// Inputs of a second or less, a few seconds in the sanitizer build.
const TEntry kStormDeporder{"DEPORDER", DEPORDERLIB_PATH,
                            [](const fs::path& data) { WriteOrder(data, kSanitized ? 5000 : 100000); },
                            "deporder.ini", "json=0\n", false, "-storm"};
const TEntry kStormFleetplan{
    "FLEETPLAN", FLEETPLANLIB_PATH, [](const fs::path& data) { CopyExample("city", data); }, "probl.ini",
    kSanitized ? "json=0\nnp=20\nnit=1000\nnit_non=1000\n" : "json=0\nnp=20\nnit=10000\nnit_non=10000\n",
    false, "-storm"};
const TEntry kStormBattplan{"BATTPLAN", BATTPLANLIB_PATH,
                            [](const fs::path& data) { battplan_bench::WriteDepot(data, kSanitized ? 1 : 2); },
                            "battplan.ini", "typ_pr=1\njson=0\n", true, "-storm"};
INSTANTIATE_TEST_SUITE_P(Entries, EntrySignalStorm, ::testing::Values(kStormDeporder, kStormFleetplan, kStormBattplan),
                         EntryName);

// BATTPLAN's runs take minutes in the sanitizer build; its cancellation passes through the solver
// library, whose own tests cancel threads in a solve there.
INSTANTIATE_TEST_SUITE_P(Entries, EntryCaller,
                         ::testing::ValuesIn(kSanitized ? std::vector<TEntry>{kDeporder, kFleetplan}
                                                        : std::vector<TEntry>{kDeporder, kFleetplan, kBattplan}),
                         EntryName);

// A signal handler that interrupted the thread's own solve of the solver library: its solve is
// refused at once (LP_ERR_REFUSED) without a call of the allocator; BATTPLAN called there ends
// refused (-57) at its first solve, as a call within its own call does, writing neither
// "errors.out" nor a plan; the interrupted solve goes on.
TEST(EntryCallerInSolve, SolveAndBattplanFromAHandlerWithinASolveAreRefused) {
  testing_support::TempDir dir("ebus_entry_in_solve_");
  const fs::path root = Prepare(kBattplan, dir.path());
  const ProbeRun run = RunProbe(root, {kBattplan.library, kBattplan.name, "in-solve=data,ini"}, 60);
  ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
  // -1: a sanitizer's allocator, which is not counted.
  const std::string allocations = kSanitized ? "-1" : "0";
  const std::string text = "refused: this thread is already inside a call (from a signal handler)";
  EXPECT_EQ(run.Lines("handler-solve"), std::vector<std::string>{"-23 " + allocations + " " + text}) << Describe(run);
  EXPECT_EQ(run.Lines("handler"), std::vector<std::string>{"-57"}) << Describe(run);
  EXPECT_EQ(run.Lines("solve"), std::vector<std::string>{"0"}) << Describe(run);
  for (const char* name : {"errors.out", "solution.out", "solution.json"})
    EXPECT_FALSE(fs::exists(root / "data" / name)) << name;
}

// Four threads make their first call of an entry (each on its own copy of the examples) while
// main returns, at moments from before the calls start to after they ended: the process ends
// without a fault (a sanitizer build reports a use of an object that the exit has destroyed),
// and a call that returned has written what it writes alone.
// BATTPLAN is not among them: a call that meets the exit in a solve ends with -52 and no plan
// (exit_test.cpp, BattplanAtExit), and its runs take minutes under the sanitizers.
TEST(EntriesAtExit, FirstCallsMeetTheProgramsExit) {
  struct Example {
    const char* name;
    const char* library;
    const char* example;
    const char* settingsFile;
    std::string settings;
  };
  const std::vector<Example> examples{
      {"FLEETPLAN", FLEETPLANLIB_PATH, "city", "probl.ini", ""},  // the example's own settings
      {"DEPORDER", DEPORDERLIB_PATH, "deporder", "deporder.ini", "json=0\n"},
      {"FLEETPLAN", FLEETPLANLIB_PATH, "city", "probl.ini", ""},
      {"DEPORDER", DEPORDERLIB_PATH, "deporder", "deporder.ini", "json=0\n"},
  };
  testing_support::TempDir dir("ebus_entries_exit_");
  auto prepare = [](const Example& example, const fs::path& root) {
    fs::create_directories(root / "ini");
    fs::create_directories(root / "data");
    CopyExample(example.example, root / "data");
    if (example.settings.empty())
      fs::copy_file(root / "data" / example.settingsFile, root / "ini" / example.settingsFile);
    else
      WriteFile(root / "ini" / example.settingsFile, example.settings);
  };
  // The lone runs.
  std::vector<Files> lone;
  for (size_t i = 0; i < examples.size(); ++i) {
    const fs::path root = dir.path() / ("lone" + std::to_string(i));
    prepare(examples[i], root);
    const ProbeRun run = RunProbe(root, {examples[i].library, examples[i].name,
                                         "call=" + (root / "data").string() + "," + (root / "ini").string()});
    ASSERT_EQ(run.Lines("code"), std::vector<std::string>{"0"}) << Describe(run);
    lone.push_back(ReadFiles(root / "data"));
  }
  for (int round = 0; round < 20; ++round) {
    const int microseconds = round * round * 150;  // 0 to 54 ms
    SCOPED_TRACE(common::Sprintf("main returns after %d us", microseconds));
    const fs::path root = dir.path() / ("round" + std::to_string(round));
    std::vector<std::string> args{"exit-race", std::to_string(microseconds)};
    for (size_t i = 0; i < examples.size(); ++i) {
      const fs::path call = root / std::to_string(i);
      prepare(examples[i], call);
      args.push_back(common::Sprintf("%s:%s:%s,%s", examples[i].library, examples[i].name,
                                     (call / "data").c_str(), (call / "ini").c_str()));
    }
    const ProbeRun run = RunProbe(root, args);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run);
    EXPECT_EQ(run.errors, "");
    for (const std::string& done : run.Lines("done")) {
      const size_t index = std::stoul(done);
      SCOPED_TRACE(common::Sprintf("%s in %zu", examples[index].name, index));
      EXPECT_EQ(done.substr(done.find(' ') + 1), "0");
      EXPECT_EQ(Differences(lone[index], ReadFiles(root / std::to_string(index) / "data")),
                std::vector<std::string>{});
    }
  }
}

}  // namespace
