// A solver helper killed from outside during a run does not change the plan: the solve it was
// running is solved again with the same settings, and the debug log says so. This program
// stands in front of the solver library (its own LPSolveProbl, passing each model on to the
// library's through dlsym) and kills the library's helper process just before the solve
// chosen; it is a program of its own, so that no other test meets the stand-in.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "battplan/run/run_battplan.h"
#include "common/testing/child_processes.h"
#include "common/testing/test_dir.h"
#include "linsolver/testing/library_solve.h"
#include "lp_solve_probl.h"

namespace fs = std::filesystem;

namespace {

struct Killer {
  int solves = 0;  // the solves of the run so far
  int killAt = 0;  // the solve before which the helper is killed (0: none)
  bool killed = false;
};
Killer killer;

}  // namespace

extern "C" int LPSolveProbl(const char* probname, int mip, int param, int wrt, int reserved5, char* work,
                            double timeLimit, double relGap, int numcols, int numrows, int reserved11,
                            const double* obj, const double* rhs, const char* sense, const int* matbeg,
                            const int* matcnt, const int* matind, const double* matval, const double* lb,
                            const double* ub, const char* ctype, const void* reserved22, double* x, double* objval,
                            double* bestobjval, double* gap, int reserved27) {
  if (++killer.solves == killer.killAt) {
    for (const pid_t helper : testing_support::ChildrenRunning("linsolver-helper")) {
      kill(helper, SIGKILL);
      // Ended before the solve is sent: the library finds it so whatever the timing.
      for (int i = 0; i < 500 && testing_support::ProcessState(helper) != 'Z'; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      killer.killed = true;
    }
  }
  return linsolver_testing::LibrarySolve()(probname, mip, param, wrt, reserved5, work, timeLimit, relGap, numcols,
                                           numrows, reserved11, obj, rhs, sense, matbeg, matcnt, matind, matval, lb,
                                           ub, ctype, reserved22, x, objval, bestobjval, gap, reserved27);
}

namespace {

struct Plan {
  std::string station;
  int chargers = 0;
  double cost = 0;
  std::string log;  // the run's debug log
};

// The relaxed-vertex depot planned as a user runs it, with the helper killed before solve
// `killAt` (0: never).
Plan PlanRelaxedVertex(int killAt, const std::string& name) {
  const fs::path dir = testing_support::FreshTestDir("ebus_helper_killed_") / name;
  fs::copy(fs::path(BATTPLAN_CASES_DIR) / "relaxed-vertex", dir);
  for (const auto& file : fs::directory_iterator(dir))
    fs::permissions(file.path(), fs::perms::owner_write, fs::perm_options::add);
  const fs::path before = fs::current_path();
  fs::current_path(dir);  // the debug log is written into the current directory
  killer = Killer{0, killAt, false};
  std::string data = dir.string(), settings = dir.string();
  const int rc = battplan::RunBattplan(data, settings, true);
  fs::current_path(before);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(fs::exists(dir / "errors.out")) << testing_support::ReadFile(dir / "errors.out");
  Plan plan;
  if (fs::exists(dir / "solution.json")) {
    const auto best = nlohmann::json::parse(testing_support::ReadFile(dir / "solution.json"))["UR"];
    plan.station = best["c"], plan.chargers = best["K"], plan.cost = best["cst"];
  }
  plan.log = testing_support::ReadFile(dir / "debug_bpl.out");
  return plan;
}

TEST(HelperKilled, ThePlanIsTheSameWhicheverSolveWasHit) {
  const Plan alone = PlanRelaxedVertex(0, "alone");
  const int solves = killer.solves;
  ASSERT_EQ(alone.station, "P120");
  ASSERT_EQ(alone.chargers, 3);
  ASSERT_NEAR(alone.cost, 137372.94, 0.005);
  ASSERT_GT(solves, 1);
  EXPECT_EQ(alone.log.find("solver: "), std::string::npos);
  // The helper of the run above serves the next runs: there is one to kill from the first solve on.
  for (int k = 1; k <= solves; ++k) {
    SCOPED_TRACE("helper killed before solve " + std::to_string(k));
    const Plan plan = PlanRelaxedVertex(k, "killed" + std::to_string(k));
    EXPECT_TRUE(killer.killed);
    EXPECT_EQ(plan.station, alone.station);
    EXPECT_EQ(plan.chargers, alone.chargers);
    EXPECT_EQ(plan.cost, alone.cost);
    EXPECT_NE(plan.log.find("solver: solved again with the same settings: the solver process ended by signal 9 (Killed)\n"),
              std::string::npos);
  }
}

}  // namespace
