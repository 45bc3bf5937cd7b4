// A caller with few file descriptors (a small RLIMIT_NOFILE, a process that holds many files)
// and result files that cannot be written: an entry returns 0 only when every result file it
// promises was written whole, and then the same files as without the limit; otherwise its code
// is not 0, also when not even "errors.out" can be written. Each limited call runs in a child
// process that closes what it inherited beyond the standard descriptors and sets the limit.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "battplan/tests/small_depot.h"
#include "common/testing/test_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

using EntryFn = int (*)(const char*, const char*);

constexpr int kWriteFailed = -60;
constexpr unsigned kChildSeconds = 60;  // a call that hangs ends the child

// Files in the way of a run, or a file size limit that cuts what it writes.
struct Blocked {
  std::string settings;
  std::vector<const char*> directories;  // made directories in the data directory
  const char* message;                   // a line of "errors.out"; null: none is there
  rlim_t fileSize = 0;                   // RLIMIT_FSIZE with SIGXFSZ ignored, when not 0
};

struct LimitCase {
  const char* name;
  const char* library;
  std::function<void(const fs::path& data)> input;
  const char* settingsFile;
  std::string settings;               // a run that writes the files below
  std::vector<const char*> promised;  // what a run of `settings` that returns 0 has written
  std::vector<Blocked> blocked;
};

void CopyExample(const std::string& name, const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The battery example plans in about a second; under the sanitizers a depot of two e-buses
// keeps the runs short. Both solve through the solver's helper process.
#if defined(__SANITIZE_ADDRESS__)
void BatteryInput(const fs::path& data) {
  batt_test::WriteDepot(data.string(), {{{"6.00", "9.30"}, {"12.00", "15.00"}}, {{"7.00", "11.00"}}},
                        batt_test::kDefaultGrids);
}
const std::string kBatterySettings = "json=0\n";
#else
void BatteryInput(const fs::path& data) { CopyExample("battery", data); }
const std::string kBatterySettings = "json=0\ntyp_cr=16\n";
#endif

const std::string kFleetSettings = "json=0\nnp=20\nnit=100\nnit_non=50\n";

const LimitCase kDeporder{
    .name = "DEPORDER",
    .library = DEPORDERLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("deporder", data); },
    .settingsFile = "deporder.ini",
    .settings = "json=0\n",
    .promised = {"deporder.out", "deporder.json"},
    .blocked =
        {
            {"json=0\n", {"deporder.out", "errors.out"}, nullptr},
            // The JSON input that meth 2 writes is its result: -60 as the order's files.
            {"json=0\nmeth=2\n", {"deporderin.json"}, "Cannot create file <data/deporderin.json>"},
            {"json=0\nmeth=2\n", {"deporderin.json.new"}, "Cannot create file <data/deporderin.json.new>"},
        },
};

const LimitCase kFleetplan{
    .name = "FLEETPLAN",
    .library = FLEETPLANLIB_PATH,
    .input = [](const fs::path& data) { CopyExample("city", data); },
    .settingsFile = "probl.ini",
    // The plans' ".sol" files and the run's summary too.
    .settings = kFleetSettings + "prn_sol=19\n",
    .promised = {"solution.out", "solution.json", "sol_0.sol", "probl_1_1_0.rez"},
    .blocked =
        {
            {kFleetSettings + "prn_sol=19\n", {"probl_1_1_0.rez"}, "Cannot create file <data/probl_1_1_0.rez>"},
            {kFleetSettings + "prn_sol=19\n", {"sol_0.sol"}, "Cannot create file <data/sol_0.sol>"},
            {kFleetSettings + "prn_sol=11\n", {"paper.out"}, "Cannot create file <data/paper.out>"},
            {kFleetSettings + "pareto=1\n", {"pareto_1.out"}, "Cannot create file <data/pareto_1.out>"},
            {kFleetSettings + "pareto=1\n", {"pareto_1.json"}, "Cannot create file <data/pareto_1.json>"},
            {kFleetSettings, {"solution.json", "errors.out"}, nullptr},
            // A table export whose tables cannot be created: in their place, or beside it
            // where a table is written first.
            {"json=0\nmeth=50\n", {"routes.json"}, "Cannot create file <data/routes.json>"},
            {"json=0\nmeth=50\n", {"routes.json.new"}, "Cannot create file <data/routes.json>"},
            {"json=0\nmeth=51\n", {"problem.json"}, "Cannot create file <data/problem.json>"},
            {"json=0\nmeth=52\n", {"routesi.txt"}, "Cannot create file <data/routesi.txt>"},
            {"json=0\nmeth=52\n", {"eroutes.txt"}, "Cannot create file <data/eroutes.txt>"},
            // A run that finds no plan is done only with its message ("No solution is found").
            {"json=0\nmeth=10\n", {"errors.out"}, nullptr},
            // A method that fails ("ct_dop.txt" is missing) on a disk that takes 10 bytes a
            // file: its message cut short is no message.
            {"json=0\nmeth=20\n", {}, nullptr, 10},
            // The report and its twin cut short, and their lines in "errors.out" too: the line
            // that does not fit is taken back whole, so what stays holds whole lines.
            {kFleetSettings, {}, nullptr, 10},
            {kFleetSettings, {}, nullptr, 60},
        },
};

const LimitCase kBattplan{
    .name = "BATTPLAN",
    .library = BATTPLANLIB_PATH,
    .input = BatteryInput,
    .settingsFile = "battplan.ini",
    .settings = kBatterySettings,
    .promised = {"solution.out", "solution.json"},
    .blocked =
        {
            {kBatterySettings, {"solution.out", "errors.out"}, nullptr},
            {"typ_pr=0\njson=0\n", {"probl.out"}, "Cannot create file <data/probl.out>"},
            {"typ_pr=3\njson=0\n", {"stations.json"}, "Cannot create file <data/stations.json>"},
            {"typ_pr=3\njson=0\n", {"stations.json.new"}, "Cannot create file <data/stations.json>"},
            {"typ_pr=4\njson=0\n", {"battplan.json"}, "Cannot create file <data/battplan.json>"},
        },
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// The text of a result file without the lines that differ between two runs of one input (the
// time a run took).
std::string Stable(const fs::path& file) {
  std::istringstream in(ReadFile(file));
  std::string text;
  for (std::string line; std::getline(in, line);)
    if (line.find("Time solution") == std::string::npos) text += line + "\n";
  return text;
}

class DescriptorLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  void SetUp() override {
    library_ = dlopen(GetParam().library, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library_) << dlerror();
    entry_ = reinterpret_cast<EntryFn>(dlsym(library_, GetParam().name));
    ASSERT_TRUE(entry_) << dlerror();
    root_ = testing_support::FreshTestDir("ebus_limit_");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
    void* shared = mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    code_ = static_cast<int*>(shared);
  }
  void TearDown() override {
    if (code_) munmap(code_, sizeof(int));
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
    if (library_) dlclose(library_);
  }

  // A fresh data directory "data" with the input, and the settings in "ini".
  void Fresh(const std::string& settings) {
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    GetParam().input(root_ / "data");
    WriteFile(root_ / "ini" / GetParam().settingsFile, settings);
  }

  // The entry's code for a call on "data" and "ini" in a child process with at most `limit`
  // descriptors (0: the limit as it is), or a failure when the child did not return.
  ::testing::AssertionResult Call(rlim_t limit, int& code, rlim_t fileSize = 0) {
    *code_ = 1;
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child process";
    if (child == 0) {
      alarm(kChildSeconds);
      // Only the standard descriptors, as a process that starts with them alone.
      if (close_range(3, ~0U, 0) != 0) _exit(3);
      rlimit descriptors{};
      if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0) _exit(3);
      if (limit > 0) descriptors.rlim_cur = limit;
      if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) _exit(3);
      if (fileSize > 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit size{};
        if (getrlimit(RLIMIT_FSIZE, &size) != 0) _exit(3);
        size.rlim_cur = fileSize;
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(3);
      }
      *code_ = entry_("data", "ini");
      _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "the child was lost";
    if (WIFSIGNALED(status))
      return ::testing::AssertionFailure() << "the call ended by signal " << WTERMSIG(status)
                                           << (WTERMSIG(status) == SIGALRM ? " (it did not end in time)" : "");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
      return ::testing::AssertionFailure() << "the limit could not be set";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return ::testing::AssertionFailure() << "the call ended the child with status " << WEXITSTATUS(status);
    code = *code_;
    return ::testing::AssertionSuccess();
  }

  void* library_ = nullptr;
  EntryFn entry_ = nullptr;
  fs::path root_, oldCwd_;
  int* code_ = nullptr;
};

// Between the limit where nothing can be opened and one where everything can, each call either
// returns 0 with every promised file as the unlimited run wrote it (a JSON file parses), or
// fails with a code. BATTPLAN under 5 or 6 descriptors, where the solver's helper holds what is
// left, plans but cannot create "solution.out": it once returned 0 without a plan.
TEST_P(DescriptorLimit, ZeroOnlyWithEveryResultFileWhole) {
#if defined(__SANITIZE_ADDRESS__)
  // The vptr check of UndefinedBehaviorSanitizer probes memory through a pipe of its own: with
  // no descriptor left it reports an object that is sound as one of another type.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  const LimitCase& c = GetParam();
  Fresh(c.settings);
  int code = 1;
  ASSERT_TRUE(Call(0, code));
  ASSERT_EQ(code, 0) << "the call without a limit";
  std::map<std::string, std::string> alone;
  for (const char* name : c.promised) {
    ASSERT_TRUE(fs::is_regular_file(root_ / "data" / name)) << name << " (without a limit)";
    alone[name] = Stable(root_ / "data" / name);
  }

  std::string codes;
  for (rlim_t limit = 3; limit <= 10; ++limit) {
    SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
    Fresh(c.settings);
    ASSERT_TRUE(Call(limit, code));
    codes += " " + std::to_string(limit) + ":" + std::to_string(code);
    if (code != 0) {
      // A message, when there is one, is whole.
      if (fs::exists(root_ / "data" / "errors.out")) {
        EXPECT_NE(ReadFile(root_ / "data" / "errors.out"), "");
      }
      continue;
    }
    for (const char* name : c.promised) {
      const fs::path file = root_ / "data" / name;
      ASSERT_TRUE(fs::is_regular_file(file)) << name << " missing after code 0";
      EXPECT_EQ(Stable(file), alone[name]) << name;
      if (file.extension() == ".json") {
        EXPECT_TRUE(nlohmann::json::accept(ReadFile(file))) << name;
      }
    }
  }
  RecordProperty("codes_by_limit", codes);
}

// Files in the way of a run (a directory in their place; "solution.out" and "solution.json" of
// the plans and the order's files are in library_entry_test.cpp): every other result file that
// cannot be created fails the run with -60 and is named in "errors.out" with the headers' words,
// "Cannot create file <...>". When "errors.out" is blocked as well, or cut short by a file size
// limit, the code alone tells, also for a run whose only result is its message.
TEST_P(DescriptorLimit, ResultFilesInTheWay) {
  for (const Blocked& b : GetParam().blocked) {
    SCOPED_TRACE(b.settings + "blocked: " + (b.directories.empty() ? "" : b.directories.front()));
    Fresh(b.settings);
    for (const char* name : b.directories) {
      fs::remove(root_ / "data" / name);  // an input file of that name ("deporderin.json")
      fs::create_directories(root_ / "data" / name);
    }
    int code = 1;
    ASSERT_TRUE(Call(0, code, b.fileSize));
    EXPECT_EQ(code, kWriteFailed);
    if (b.message) {
      const std::string errors = ReadFile(root_ / "data" / "errors.out");
      EXPECT_NE(errors.find(std::string(b.message) + "\n"), std::string::npos) << errors;
    } else if (b.fileSize > 0 && b.fileSize <= 10) {
      EXPECT_FALSE(fs::exists(root_ / "data" / "errors.out"));
    } else if (b.fileSize > 0 && fs::exists(root_ / "data" / "errors.out")) {
      const std::string errors = ReadFile(root_ / "data" / "errors.out");
      EXPECT_TRUE(errors.ends_with("\n")) << errors;
      std::istringstream lines(errors);
      for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("Cannot write file <data/") && line.ends_with(">")) << line;
    }
    for (const char* name : b.directories) EXPECT_TRUE(fs::is_directory(root_ / "data" / name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, DescriptorLimit, ::testing::Values(kDeporder, kFleetplan, kBattplan),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
