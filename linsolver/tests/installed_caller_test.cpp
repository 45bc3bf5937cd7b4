// The solver library as a calling application meets it once installed: the library and its
// helper program laid out as an installed prefix ("lib/" with the library's file, its link
// and the helper), loaded by a relative name, through links elsewhere, from a caller without
// standard descriptors, with the helper gone; each caller is a program of its own (the probe,
// caller_probe.cpp) that reports what it saw.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_processes.h"
#include "common/testing/program_run.h"
#include "common/testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLink = "liblinsolver.so.0";
// A probe still running after this long hangs; a sanitized probe on a busy machine takes a few
// seconds where an idle machine takes one. Below the tests' own limit (CMakeLists.txt).
constexpr double kHangSeconds = 240;

// An installed prefix: lib/ with the library's file, its link and the helper program (or not).
fs::path InstallPrefix(const fs::path& prefix, bool withHelper) {
  const fs::path lib = prefix / "lib";
  fs::create_directories(lib);
  const fs::path library = fs::path(LINSOLVER_PATH).filename();
  fs::copy_file(LINSOLVER_PATH, lib / library);
  fs::create_symlink(library, lib / kLink);
  if (withHelper) fs::copy_file(LINSOLVER_HELPER_PATH, lib / "linsolver-helper");
  return lib;
}

struct ProbeRun {
  int exitCode = -1;  // -1: it did not exit by itself (killed, or still running at the limit)
  double seconds = 0;
  std::vector<std::string> lines;  // its report

  std::string Line(const std::string& head) const {
    for (const std::string& line : lines) {
      if (line == head) return {};
      if (line.starts_with(head + " ")) return line.substr(head.size() + 1);
    }
    return "(no " + head + " line)";
  }
  std::vector<std::string> Solves() const {
    std::vector<std::string> solves;
    for (const std::string& line : lines)
      if (line.starts_with("solve ")) solves.push_back(line.substr(6));
    return solves;
  }
};

// Runs the probe in `cwd` with LD_LIBRARY_PATH `libraryPath` (none when empty) and the
// environment variables `env` ("NAME=VALUE"), through the program `wrapper` (its arguments; the
// probe's follow) when one is given; gives up on it after `limit` seconds.
ProbeRun RunProbe(const fs::path& cwd, const std::string& libraryPath, const std::vector<std::string>& args,
                  const fs::path& report, double limit = kHangSeconds, const std::vector<std::string>& env = {},
                  const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> argv = wrapper;
  argv.push_back(CALLER_PROBE_PATH);
  argv.push_back(report.string());
  argv.insert(argv.end(), args.begin(), args.end());
  const testing_support::ProgramEnd end = testing_support::RunProgram(argv, limit, [&] {
    if (chdir(cwd.c_str()) != 0) return false;
    if (!libraryPath.empty()) setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
    for (const std::string& variable : env) {
      const size_t equals = variable.find('=');
      const std::string name = variable.substr(0, equals);
      setenv(name.c_str(), variable.substr(equals + 1).c_str(), 1);
      // A sanitized probe's runtime wants to come first; a library put in front of it is meant.
      if (name == "LD_PRELOAD") {
        const char* asan = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0").c_str(), 1);
      }
    }
    return true;
  });
  ProbeRun run;
  run.exitCode = end.exitCode;
  run.seconds = end.seconds;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) run.lines.push_back(line);
  return run;
}

class InstalledCaller : public ::testing::Test {
 protected:
  testing_support::TempDir dir_{"installed_caller"};
  fs::path root_ = fs::canonical(dir_.str());
  fs::path lib_ = InstallPrefix(root_ / "prefix", true);
  fs::path report_ = root_ / "report.txt";
  std::string helper_ = (lib_ / "linsolver-helper").string();
};

// Where the helper is looked for: only beside the library's real file, whatever name the
// library was loaded by and whatever the current directory holds. A program planted in the
// current directory is never run.
TEST_F(InstalledCaller, TheHelperBesideTheLibrarysRealFileOnly) {
  const fs::path planted = root_ / "planted";
  fs::create_directories(planted);
  const fs::path marker = root_ / "planted-program-ran";
  {
    std::ofstream program(planted / "linsolver-helper");
    program << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  }
  fs::permissions(planted / "linsolver-helper", fs::perms::owner_all);
  // Links to the library's link, in another folder.
  const fs::path links = root_ / "links";
  fs::create_directories(links);
  fs::create_symlink(lib_ / kLink, links / kLink);

  struct Case {
    const char* name;
    fs::path cwd;
    std::string libraryPath;  // LD_LIBRARY_PATH
    std::string library;      // the name loaded
  };
  const std::vector<Case> cases = {
      {"LD_LIBRARY_PATH=. from lib/", lib_, ".", kLink},
      {"dlopen(\"./liblinsolver.so.0\") from lib/", lib_, "", std::string("./") + kLink},
      {"links on LD_LIBRARY_PATH", root_, links.string(), kLink},
      {"a link by its path", root_, "", (links / kLink).string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(report_);
    const ProbeRun run = RunProbe(c.cwd, c.libraryPath, {c.library, "load", "cd=" + planted.string(), "solve", "helpers"}, report_);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Line("solve"), "0 CBC: optimal");
    EXPECT_EQ(run.Line("helpers"), helper_);
    EXPECT_FALSE(fs::exists(marker));
  }
}

// Callers that a daemon, a worker pool or an operator make of it: what each sees.
TEST_F(InstalledCaller, CallerSituations) {
  const fs::path bare = InstallPrefix(root_ / "bare", false);  // no helper beside the library
  const fs::path removable = InstallPrefix(root_ / "removable", true);
  const std::string removableHelper = (removable / "linsolver-helper").string();
  const std::string probe = fs::canonical(CALLER_PROBE_PATH).string();
  const std::string gone = (root_ / "gone").string();
  fs::create_directories(gone);
  // The note names the path last: the work text (255 characters) may cut it.
  const std::string forkNote =
      "the solver process is a fork of the caller: the helper program could not be started (No such file or directory): ";
  const fs::path hostile = InstallPrefix(root_ / "hostile", false);
  fs::copy_file(HOSTILE_HELPER_PATH, hostile / "linsolver-helper");
  // What the asserting model gives a caller with SIGCHLD at its default.
  const std::string assertSolved =
      "1 CBC: infeasible (without presolve: the solver failed with it) | solved again without presolve: the solver "
      "process ended";

  struct Case {
    const char* name;
    fs::path library;
    std::vector<std::string> steps;
    std::vector<std::string> solves;  // each solve's status and text, as far as given (a prefix)
    std::string helpers;              // the child processes after the steps ("" not checked, "none")
    std::vector<std::string> env = {};  // of the probe ("NAME=VALUE")
  };
  const std::vector<Case> cases = {
      {"closed standard descriptors, with the helper", lib_ / kLink,
       {"close-std", "solve", "solve", "helpers"}, {"0 CBC: optimal", "0 CBC: optimal"}, helper_},
      {"closed standard descriptors, without the helper", bare / kLink,
       {"close-std", "solve", "solve", "helpers"},
       {"0 CBC: optimal | " + forkNote, "0 CBC: optimal"},
       probe},
      // CBC asks for the current directory at every model: without one, it fails them all.
      {"the caller's current directory removed after the helper started", lib_ / kLink,
       {"cd=" + gone, "solve", "remove=" + gone, "solve"}, {"0 CBC: optimal", "0 CBC: optimal"}, ""},
      // The child sleeps ten minutes and the helper stays stopped: an exit held up by either hangs.
      {"a forked child alive at exit", lib_ / kLink, {"solve", "fork-sleeper"}, {"0 CBC: optimal"}, ""},
      {"a stopped helper at exit", lib_ / kLink, {"solve", "stop-helper"}, {"0 CBC: optimal"}, ""},
      {"a helper killed from outside", lib_ / kLink, {"solve", "kill-helper", "solve", "helpers"},
       {"0 CBC: optimal",
        "0 CBC: optimal | solved again with the same settings: the solver process ended by signal 9 (Killed)"},
       helper_},
      {"a helper removed between calls", removable / kLink,
       {"solve", "remove=" + removableHelper, "kill-helper", "solve-assert", "helpers"},
       {"0 CBC: optimal",
        "1 CBC: infeasible (without presolve: the solver failed with it) | solved again with the same settings: the "
        "solver process ended by signal 9 (Killed) | solved again without presolve: the solver process ended by "
        "signal 6 (Aborted) | the solver process is a fork of"},
       probe},
      // A caller that takes its children's status gets what any other caller gets.
      {"SIGCHLD at its default", lib_ / kLink, {"solve-assert"}, {assertSolved + " by signal 6 (Aborted)"}, ""},
      {"SIGCHLD ignored", lib_ / kLink, {"sigchld=ignore", "solve-assert"}, {assertSolved}, ""},
      {"SIGCHLD without zombies", lib_ / kLink, {"sigchld=nocldwait", "solve-assert"}, {assertSolved}, ""},
      {"SIGCHLD caught by a handler that reaps every child", lib_ / kLink, {"sigchld=reap", "solve-assert", "solve"},
       {assertSolved, "0 CBC: optimal"}, ""},
      // The deciding line first: the solve ran in the caller, and nothing is said of a fork.
      {"no process to be had", lib_ / kLink, {"solve", "helpers"},
       {"0 CBC: optimal | the solve ran in the caller: no solver process could be made (Resource temporarily "
        "unavailable)"},
       "none", {std::string("LD_PRELOAD=") + NO_PROCESSES_PRELOAD}},
      // A wrapper of the entry in front of the library: the helper is still the one beside the
      // library's own file.
      {"the entry wrapped by a library put in front of it", lib_ / kLink, {"solve", "helpers"}, {"0 CBC: optimal"},
       helper_, {std::string("LD_PRELOAD=") + ENTRY_WRAPPER_PRELOAD}},
      // A helper whose answer does not fit: refused before anything is written into the
      // caller's arrays, and the helper ended.
      {"an answer with more values than columns", hostile / kLink, {"solve", "helpers"},
       {"-20 the solver process gave an answer that does not fit the request and was ended: 5 values for 2 asked"},
       "none", {"LINSOLVER_TEST_ANSWER=more"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(report_);
    std::vector<std::string> args{c.library.string()};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const ProbeRun run = RunProbe(root_, "", args, report_, kHangSeconds, c.env);
    if (const std::string sleeper = run.Line("sleeper"); !sleeper.starts_with("(")) kill(std::stoi(sleeper), SIGKILL);
    EXPECT_EQ(run.exitCode, 0) << "-1: it hung";
    const std::vector<std::string> solves = run.Solves();
    ASSERT_EQ(solves.size(), c.solves.size());
    for (size_t i = 0; i < solves.size(); ++i) EXPECT_TRUE(solves[i].starts_with(c.solves[i])) << solves[i];
    if (!c.helpers.empty()) {
      EXPECT_EQ(run.Line("helpers"), c.helpers == "none" ? "" : c.helpers);
    }
  }
}

// A thread cancelled (pthread_cancel) while it waits for the helper's answer of a long solve:
// the cancellation passes through the library (the process lives on, the thread ends as
// cancelled), its helper is ended with every descriptor of it, and the next call of any thread
// solves with a new one. A cancellation that waited for the solve (an hour) hangs.
TEST_F(InstalledCaller, AThreadCancelledInASolve) {
  const ProbeRun run = RunProbe(
      root_, "", {(lib_ / kLink).string(), "cancel-long", "helpers", "cancel-long", "solve", "helpers", "pidfds"},
      report_);
  EXPECT_EQ(run.exitCode, 0) << "the caller did not live on (-1: it hung)";
  EXPECT_EQ(run.Line("cancelled"), "yes");
  std::vector<std::string> helpers;
  for (const std::string& line : run.lines)
    if (line.starts_with("helpers")) helpers.push_back(line);
  EXPECT_EQ(helpers, (std::vector<std::string>{"helpers", "helpers " + helper_}));
  EXPECT_EQ(run.Solves(), std::vector<std::string>{"0 CBC: optimal"});
  EXPECT_EQ(run.Line("pidfds"), "1") << "the live helper's only";
}

// CPU time of process `pid` in clock ticks (user and system), or -1.
long CpuTicks(pid_t pid) {
  const std::string stat = testing_support::ProcText("/proc/" + std::to_string(pid) + "/stat");
  // "pid (comm) state" and ten fields more, then utime and stime.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 0; i < 11; ++i) fields >> field;
  long user = -1, system = -1;
  fields >> user >> system;
  return user < 0 || system < 0 ? -1 : user + system;
}

// A caller killed in the middle of a solve (of an hour): its helper ends with it, not at the
// solve's limit; also a helper that can make no thread to watch its caller (a process limit).
TEST_F(InstalledCaller, AKilledCallersHelperEndsWithIt) {
  // The orphaned helper becomes this process's child, so that its end can be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{}, std::vector<std::string>{std::string("LD_PRELOAD=") + NO_THREADS_PRELOAD}}) {
    SCOPED_TRACE(env.empty() ? "with a watch thread" : "without threads");
    fs::remove(report_);
    std::thread caller([this, &env] {
      RunProbe(root_, "", {(lib_ / kLink).string(), "solve", "pid", "solve-long"}, report_, kHangSeconds, env);
    });
    const auto start = std::chrono::steady_clock::now();
    auto waited = [&start] { return std::chrono::steady_clock::now() - start > std::chrono::seconds(100); };
    pid_t probe = -1, helper = -1;
    while (helper < 0 && !waited()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::ifstream file(report_);
      for (std::string line; std::getline(file, line);)
        if (line.starts_with("pid ") && std::sscanf(line.c_str(), "pid %d %d", &probe, &helper) != 2) helper = -1;
    }
    // Inside the long solve: the helper, idle since the first solve, spends CPU time on it.
    const long idle = helper > 0 ? CpuTicks(helper) : -1;
    while (helper > 0 && CpuTicks(helper) < idle + 10 && !waited())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool solving = helper > 0 && idle >= 0 && CpuTicks(helper) >= idle + 10;
    if (probe > 0) kill(probe, SIGKILL);
    caller.join();
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(solving) << "the helper did not begin the long solve";
    bool ended = false;
    for (const auto killed = std::chrono::steady_clock::now();
         !ended && std::chrono::steady_clock::now() - killed < std::chrono::seconds(100);) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ended = waitpid(helper, nullptr, WNOHANG) == helper || testing_support::ProcessState(helper) == 0;
    }
    if (!ended) kill(helper, SIGKILL), waitpid(helper, nullptr, 0);
    EXPECT_TRUE(ended) << "the helper solved on after its caller was killed";
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A child made by fork while another thread of the caller waits in a long solve (a Python
// program's multiprocessing with the fork start method makes such children): the child's call
// never waits for the lock that the parent's solve holds, and solves with a helper of its own.
TEST_F(InstalledCaller, AChildForkedDuringASolveSolves) {
  const ProbeRun run = RunProbe(root_, "", {(lib_ / kLink).string(), "fork-in-long"}, report_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Line("child"), "0 CBC: optimal");
}

// A daemon closes every descriptor it does not know of (close_range) once it has set itself
// up, then makes its own under the same numbers: the library never writes to, reads from,
// signals through or closes one of them, in the caller or in a child forked after, and solves
// with a new helper.
TEST_F(InstalledCaller, DescriptorsTheCallerClosedAndMadeAgainAreLeftAlone) {
  for (const char* kind : {"socket", "pidfd", "file"}) {
    SCOPED_TRACE(kind);
    fs::remove(report_);
    const ProbeRun run = RunProbe(root_, "", {(lib_ / kLink).string(), "solve", std::string("reuse=") + kind,
                                              "solve", "helpers"},
                                  report_);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Solves(), (std::vector<std::string>{"0 CBC: optimal", "0 CBC: optimal", "0 CBC: optimal"}));
    EXPECT_EQ(run.Line("reuse"), "ok");
    EXPECT_EQ(run.Line("helpers").find(helper_), 0u) << run.Line("helpers");
  }
}

// The program exits while it works with the library: first calls from an exit handler that
// runs after the library's own (four threads at once) solve as any call, with the helper
// beside the library; a solve in progress on another thread at the exit is cut short with
// LP_ERR_CLOSED, never taken for a failure of the model.
TEST_F(InstalledCaller, CallsWhileTheProgramExits) {
  ProbeRun run = RunProbe(root_, "", {(lib_ / kLink).string(), "atexit-solves", "load"}, report_);
  EXPECT_EQ(run.exitCode, 0);
  std::vector<std::string> exitSolves;
  for (const std::string& line : run.lines)
    if (line.starts_with("exit-solve ")) exitSolves.push_back(line.substr(11));
  EXPECT_EQ(exitSolves, std::vector<std::string>(4, "0 CBC: optimal"));

  fs::remove(report_);
  // The helper stays stopped: a solve that is not cut short hangs.
  run = RunProbe(root_, "", {(lib_ / kLink).string(), "atexit-long", "long-thread"}, report_);
  EXPECT_EQ(run.exitCode, 0) << "-1: it hung";
  EXPECT_EQ(run.Solves(), std::vector<std::string>{"-22 the solve was cut short: the solver process was closed"});
}

// unshare(1) with the namespaces of `options` (a user namespace of the caller's own among them),
// when this machine lets an unprivileged user make them: the words that run a program in
// them; empty otherwise.
std::vector<std::string> Unshare(const std::vector<std::string>& options) {
  for (const char* path : {"/usr/bin/unshare", "/bin/unshare"}) {
    if (access(path, X_OK) != 0) continue;
    std::vector<std::string> words{path};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<std::string> check = words;
    check.push_back("/bin/true");
    if (testing_support::RunProgram(check, 10, [] { return true; }).exitCode == 0) return words;
  }
  return {};
}

// As Unshare, in a mount namespace whose /proc is an empty file system: a chroot or a small
// container without /proc.
std::vector<std::string> WithoutProc() {
  std::vector<std::string> words = Unshare({"--user", "--map-root-user", "--mount"});
  if (words.empty()) return {};
  words.insert(words.end(), {"/bin/sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\""});
  return words;
}

// A pid namespace whose /proc is still the outer one, as some sandboxes make (the pids that
// /proc shows are not the caller's): the helper started for the first solve serves all 50,
// and no descriptor is left behind.
TEST_F(InstalledCaller, APidNamespaceWithTheOuterProc) {
  const std::vector<std::string> wrapper = Unshare({"-fp", "--user", "--map-root-user"});
  if (wrapper.empty()) GTEST_SKIP() << "no user and pid namespaces here";
  const ProbeRun run =
      RunProbe(root_, "", {(lib_ / kLink).string(), "solve", "fds", "solves=50", "fds", "pidfds"}, report_, kHangSeconds, {},
               wrapper);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Line("solves"), "50 of 50");
  std::vector<std::string> fds;
  for (const std::string& line : run.lines)
    if (line.starts_with("fds ")) fds.push_back(line);
  ASSERT_EQ(fds.size(), 2u);
  EXPECT_EQ(fds[1], fds[0]) << "descriptors left behind by 50 solves";
  EXPECT_EQ(run.Line("pidfds"), "1") << "the live helper's only";
}

// A thread forks children one after the other while helpers are started and replaced (each is
// killed after its solve): no child holds any descriptor of a helper's, whatever moment of its
// making, use or closing the fork met, and every solve solves. The probe goes on until it has
// made 100 children and 10 solves, however long a busy machine takes; only a hang reaches the
// limit.
TEST_F(InstalledCaller, ChildrenForkedWhileHelpersComeAndGoHoldNoneOfTheirs) {
  const ProbeRun run = RunProbe(root_, "", {(lib_ / kLink).string(), "fork-storm=100:10"}, report_, kHangSeconds);
  EXPECT_EQ(run.exitCode, 0) << "ended by itself after " << run.seconds << " s (-1: a hang)";
  const std::string storm = run.Line("fork-storm");
  int holding = -1, children = 0, failed = -1, solves = 0;
  ASSERT_EQ(std::sscanf(storm.c_str(), "%d of %d, solves %d of %d", &holding, &children, &failed, &solves), 4) << storm;
  EXPECT_EQ(holding, 0) << storm;
  EXPECT_EQ(failed, 0) << storm;
  EXPECT_GE(children, 100) << storm;
  EXPECT_GE(solves, 10) << storm;
}

// Where the kernel gives no pidfds (a seccomp filter, a kernel before 5.3), no close_range or
// no memory files, or there is no /proc: a helper is signalled and reaped only while its pid
// is known to name it, a caller's process that took a reaped helper's id is never touched,
// a lost helper leaves no zombie, and the forked helper keeps no descriptor of the caller's.
TEST_F(InstalledCaller, WithoutPidfdsCloseRangeMemoryFilesOrProc) {
  const std::vector<std::string> ownPids = Unshare({"-fp", "--user", "--map-root-user", "--mount-proc"});
  const std::vector<std::string> noProc = WithoutProc();
  if (ownPids.empty() || noProc.empty()) GTEST_SKIP() << "no user, pid and mount namespaces here";
  const fs::path bare = InstallPrefix(root_ / "bare", false);
  const std::string killed = "0 CBC: optimal | solved again with the same settings: the solver process ";
  std::vector<std::string> lostTen;
  for (int i = 0; i < 10; ++i) lostTen.insert(lostTen.end(), {"lose-helper", "solve"});

  struct Case {
    const char* name;
    std::vector<std::string> wrapper;
    fs::path library;
    std::vector<std::string> steps;
    std::vector<std::string> solves;                          // a prefix of each
    std::vector<std::pair<std::string, std::string>> lines;  // other lines of the report
  };
  std::vector<Case> cases = {
      // The caller reaps every child: the killed helper's id goes to the caller's next child.
      {"no pidfds, the helper's id taken by the caller's child", ownPids, lib_ / kLink,
       {"deny=pidfd_open", "sigchld=reap", "solve", "reuse-pid", "solve", "sleeper-alive"},
       {"0 CBC: optimal", killed},
       {{"reuse-pid", "yes"}, {"sleeper-alive", "yes"}}},
      {"pidfds, the helper's id taken by the caller's child", ownPids, lib_ / kLink,
       {"sigchld=reap", "solve", "reuse-pid", "solve", "sleeper-alive"},
       {"0 CBC: optimal", killed},
       {{"reuse-pid", "yes"}, {"sleeper-alive", "yes"}}},
  };
  for (const char* deny : {"pidfd_open", "close_range", "memfd_create", "pidfd_open,close_range,memfd_create"}) {
    // A helper killed between solves is replaced; the caller's own child is left alone.
    cases.push_back({"a helper killed between solves", {}, lib_ / kLink,
                     {std::string("deny=") + deny, "fork-sleeper", "solve", "kill-helper", "solve", "sleeper-alive",
                      "zombies"},
                     {"0 CBC: optimal", killed},
                     {{"sleeper-alive", "yes"}, {"zombies", "0"}}});
    // Without /proc: a daemon that closes every descriptor loses the helper at each solve.
    std::vector<std::string> steps{std::string("deny=") + deny, "solve"};
    steps.insert(steps.end(), lostTen.begin(), lostTen.end());
    steps.push_back("zombies");
    cases.push_back({"no /proc, the helper lost ten times", noProc, lib_ / kLink, steps,
                     std::vector<std::string>(11, "0 CBC: optimal"), {{"zombies", "0"}}});
  }
  // A filter that refuses waits through pidfds: the helper is waited for by its pid.
  for (const char* deny : {"deny=waitid", "refuse=waitid"}) {
    cases.push_back({"no waits through pidfds, a helper killed between solves", {}, lib_ / kLink,
                     {deny, "solve", "kill-helper", "solve", "kill-helper", "solve", "zombies"},
                     {"0 CBC: optimal", killed, killed},
                     {{"zombies", "0"}}});
  }
  // A filter that refuses signals through pidfds: a stopped helper that the library lost is
  // ended by its pid (its start time names it), not left to end later as a zombie.
  for (const char* deny : {"deny=pidfd_send_signal", "refuse=pidfd_send_signal"}) {
    cases.push_back({"no signals through pidfds, a stopped helper lost", {}, lib_ / kLink,
                     {deny, "solve", "stop-helper", "lose-helper", "solve", "cont-helper", "zombies"},
                     {"0 CBC: optimal", "0 CBC: optimal"},
                     {{"zombies", "0"}}});
  }
  // The forked helper (no helper program) without close_range keeps no pipe of the caller's.
  for (const auto& [name, wrapper] : {std::pair{"/proc", std::vector<std::string>{}}, std::pair{"no /proc", noProc}}) {
    cases.push_back({name, wrapper, bare / kLink, {"deny=close_range", "pipe", "solve", "pipe-eof"},
                     {"0 CBC: optimal | the solver process is a fork of the caller"}, {{"pipe-eof", "yes"}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.steps.front());
    fs::remove(report_);
    std::vector<std::string> args{c.library.string()};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    // A sanitized probe's leak check at exit cannot work without /proc (nor can its options be
    // given there, which it reads from /proc): the probe leaves by _exit.
    if (c.wrapper == noProc) args.push_back("exit-now");
    const ProbeRun run = RunProbe(root_, "", args, report_, kHangSeconds, {}, c.wrapper);
    if (const std::string sleeper = run.Line("sleeper"); !sleeper.starts_with("(")) kill(std::stoi(sleeper), SIGKILL);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> solves = run.Solves();
    ASSERT_EQ(solves.size(), c.solves.size());
    for (size_t i = 0; i < solves.size(); ++i) EXPECT_TRUE(solves[i].starts_with(c.solves[i])) << solves[i];
    for (const auto& [head, value] : c.lines) EXPECT_EQ(run.Line(head), value) << head;
  }
}

}  // namespace
