// What the fleet run driver tells its callers besides its code: the text report this run
// wrote (never an older one, never the JSON or LaTeX file), and, for the window program, the
// points where it makes its progress display and learns the method's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/test_dir.h"
#include "example_dirs.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_fleetplan.h"

namespace {

namespace fs = std::filesystem;

TEST(RunWindowSteps, TheReportWrittenAndTheMethodsResult) {
  struct Case {
    const char* name;
    std::string ini;
    int code;
    std::string report;  // file name in the data directory, "" none
    int gauges;          // progress displays asked for
    int methodResult;    // -1: at least 1
  };
  const Case cases[] = {
      {"meth 0", "meth=0\n", 0, "solution.out", 1, -1},
      {"pareto", "meth=0\npareto=1\n", 0, "pareto_1.out", 1, 1},
      {"prn_sol 0 writes no report", "meth=0\nprn_sol=0\n", 0, "", 1, -1},
      {"meth 50 writes tables, no plan", "meth=50\n", 0, "", 1, 0},
      {"meth 6 without a route runs no method", "meth=6\n", -31, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir("window_steps");
    fleet_test::CopyExample("city", dir);
    dir.Write("probl.ini", "json=0\nnit=20\nnit_non=20\n" + c.ini);
    dir.Write("solution.out", "stale\n");
    int gauges = 0, afterCalls = 0, methodResult = -100;
    fleetplan::RunWindowSteps steps;
    steps.makeGauge = [&](fleetplan::TProblem&) -> common::TOptGauge* {
      ++gauges;
      return nullptr;
    };
    steps.afterMethod = [&](fleetplan::TProblem& problem, int result) {
      ++afterCalls;
      methodResult = result;
      EXPECT_EQ(problem.WrittenReport(), c.report.empty() ? "" : dir.File(c.report));
    };
    std::string report = "left from an earlier call";
    fleetplan::RunOptions options;
    options.writtenReport = &report;
    options.window = &steps;
    std::string data = dir.str(), settings = dir.str();
    EXPECT_EQ(fleetplan::RunFleetplan(data, settings, false, options), c.code);
    EXPECT_EQ(report, c.report.empty() ? "" : dir.File(c.report));
    EXPECT_EQ(gauges, c.gauges);
    EXPECT_EQ(afterCalls, 1);
    if (c.methodResult < 0) {
      EXPECT_GE(methodResult, 1);
    } else {
      EXPECT_EQ(methodResult, c.methodResult);
    }
    EXPECT_EQ(dir.Read("solution.out") == "stale\n", c.report != "solution.out");
  }
}

// A settings directory that fails the check: the console run stops at once; the window
// program's run reads its settings (the debug log says where from) and stops before the
// problem, with the same code.
TEST(RunWindowSteps, AFailedSettingsDirectoryStillOpensTheWindowRunsDebugLog) {
  testing_support::TempDir dir("window_steps_dirs");
  fleet_test::CopyExample("city", dir);
  const fs::path oldCwd = fs::current_path();
  fs::current_path(dir.path());
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "window" : "console");
    fs::remove(dir.path() / "debug_fpl.out");
    int afterCalls = 0;
    fleetplan::RunWindowSteps steps;
    steps.afterMethod = [&](fleetplan::TProblem&, int) { ++afterCalls; };
    fleetplan::RunOptions options;
    if (window) options.window = &steps;
    std::string data = dir.str(), settings = dir.File("missing");
    EXPECT_EQ(fleetplan::RunFleetplan(data, settings, true, options), fleetplan::kNoSettingsDirectory);
    EXPECT_EQ(afterCalls, 0);
    EXPECT_EQ(dir.Exists("debug_fpl.out"), window);
    if (window) {
      EXPECT_NE(dir.Read("debug_fpl.out").find("Settings from=<"), std::string::npos);
    }
    EXPECT_EQ(dir.Read("errors.out"), "No directory <" + dir.File("missing") + ">\n");
  }
  fs::current_path(oldCwd);
}

}  // namespace
