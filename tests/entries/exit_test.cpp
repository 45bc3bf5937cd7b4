// The battery library in a program that exits while it plans (entry_exit_probe.cpp): a plan cut
// short by the exit is never written as done, and a call from an exit handler plans as a call
// alone would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/program_run.h"
#include "common/testing/test_dir.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;

namespace {

fs::path ExampleCopy(const fs::path& root, const char* name) {
  const fs::path dir = root / name;
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / "battery"))
    fs::copy_file(entry.path(), dir / entry.path().filename());
  testing_support::WriteFile(dir / "battplan.ini", "typ_pr=1\njson=0\ntyp_cr=16\n");
  return dir;
}

// The probe's report lines, after it ended by itself within `limit` seconds (else none).
std::vector<std::string> RunProbe(const fs::path& report, const std::vector<std::string>& steps, int& exitCode,
                                  double limit = 300) {
  std::vector<std::string> argv{EXIT_PROBE_PATH, report.string(), BATTPLANLIB_PATH};
  argv.insert(argv.end(), steps.begin(), steps.end());
  const testing_support::ProgramEnd end = testing_support::RunProgram(argv, limit);
  exitCode = end.exitCode;
  if (!end.exited) return {};
  std::vector<std::string> lines;
  std::ifstream file(report);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// exit() while another thread is in the middle of a solve: that thread's call ends with its own
// code and message, and writes no plan, rather than planning on without the models that the
// exit cut short.
TEST(BattplanAtExit, APlanCutShortByTheExitWritesNoPlan) {
  const fs::path root = testing_support::FreshTestDir();
  const fs::path data = ExampleCopy(root, "data");
  int exitCode = 0;
  const auto lines = RunProbe(root / "report.txt", {"atexit-join", "load", "thread=" + data.string()}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(lines, std::vector<std::string>{"thread -52"});
  EXPECT_FALSE(fs::exists(data / "solution.out"));
  EXPECT_FALSE(fs::exists(data / "solution.json"));
  EXPECT_TRUE(ReadFile(data / "errors.out")
                  .starts_with("The solver was closed while the plan ran (the program is exiting); no plan is "
                               "written: the solve was cut short"))
      << ReadFile(data / "errors.out");
}

// A call from an exit handler after a call in main (the handler registered before the library
// was loaded, so it runs after the library's own end): both plan as a call alone does.
TEST(BattplanAtExit, ACallFromAnExitHandlerPlansAsACallAlone) {
  const fs::path root = testing_support::FreshTestDir();
  const fs::path inMain = ExampleCopy(root, "main"), atExit = ExampleCopy(root, "exit");
  int exitCode = 0;
  const auto lines = RunProbe(root / "report.txt",
                              {"atexit-call=" + atExit.string(), "load", "call=" + inMain.string()}, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"call 0", "exit-call 0"}));
  ASSERT_TRUE(fs::exists(inMain / "solution.out"));
  EXPECT_EQ(ReadFile(atExit / "solution.out"), ReadFile(inMain / "solution.out"));
}

}  // namespace
