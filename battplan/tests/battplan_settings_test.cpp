// The defaults of "battplan.ini" as the run and a problem of its own see them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battplan/problem/problem.h"
#include "battplan/run/battplan_settings.h"
#include "battplan/run/run_battplan.h"
#include "common/testing/test_dir.h"

namespace {

// A path inside a directory that does not exist gives the defaults. Each vector compares a group
// of settings at once, so a failure prints the whole group.
TEST(BattSettings, DefaultsOfAMissingFile) {
  std::string dir;
  const battplan::BattSettings s = battplan::ReadBattSettings("no_such_dir/battplan.ini", dir);
  EXPECT_EQ((std::vector<int>{s.meth, s.calc, s.typ_pr, s.row, s.hour, s.exp, s.del, s.json}),
            (std::vector<int>{1, 0, 1, 0, 0, 0, 1, 2}));
  EXPECT_EQ(s.eps, 0.01f);
  EXPECT_EQ((std::vector<std::string>{s.dir, s.batteries, s.battery, s.ebus}),
            (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(s.razd, ',');
  // With no file there is no `dir` key, so the caller's empty directory stays empty.
  EXPECT_TRUE(dir.empty());
}

// A problem built without the run solves with the same defaults as a run without settings.
TEST(BattSettings, AProblemStartsWithTheSolveDefaults) {
  // A problem built without any run already holds solve settings. The lines below check that a run
  // reading no file starts from the same nit and w.
  const battplan::TProblem problem;
  const battplan::SolveSettings& s = problem.Settings();
  EXPECT_EQ((std::vector<float>{s.w, s.fiP, s.fiG}), (std::vector<float>{0.729f, 1.49445f, 1.49445f}));
  EXPECT_EQ((std::vector<int>{s.wrt, s.novel, s.nit, s.npt, s.nit_non, s.n_max_var, s.prec, s.m, s.typ_cr}),
            (std::vector<int>{256, 0, 1000, 100, 100, 10000, 2, 2, 24}));
  EXPECT_FALSE(s.lp);
  std::string dir;
  const battplan::BattSettings run = battplan::ReadBattSettings("no_such_dir/battplan.ini", dir);
  EXPECT_EQ(run.solve.nit, s.nit);
  EXPECT_EQ(run.solve.w, s.w);
}

TEST(BattSettings, SolveKeysGoIntoTheSolveSettings) {
  const auto dir = testing_support::FreshTestDir("ebus_battsettings_");
  // The trailing comma after n_max_var still reads as 3, and npt, which is absent here, keeps its
  // default of 100.
  testing_support::WriteFile(dir / "battplan.ini", "nit=7\nw=0.5\ntyp_cr=8\nm=1\nn_max_var=3,\n");
  std::string data;
  const battplan::BattSettings s = battplan::ReadBattSettings((dir / "battplan.ini").string(), data);
  EXPECT_EQ((std::vector<int>{s.solve.nit, s.solve.typ_cr, s.solve.m, s.solve.n_max_var}),
            (std::vector<int>{7, 8, 1, 3}));
  EXPECT_EQ(s.solve.w, 0.5f);
  EXPECT_EQ(s.solve.npt, 100);
}

// The debug log echoes the settings as read and forced: typ_pr, json, then lp and the
// directory the settings name.
TEST(BattSettings, DebugLogEchoesTheSettings) {
  const auto root = testing_support::FreshTestDir("ebus_battsettings_echo_");
  std::filesystem::create_directories(root / "ini");
  // The log shows typ_pr=3 with json=2 as json=0, and meth=2 as lp=1. Because the caller passes an
  // empty directory, dir=missing is used and ends the run with kDataDirectoryUnusable.
  testing_support::WriteFile(root / "ini" / "battplan.ini", "typ_pr=3\njson=2\nmeth=2\ndir=missing\ndel=0\n");
  const auto oldCwd = std::filesystem::current_path();
  // The run reads the relative "ini" and writes debug_bpl.out in the working directory. That
  // directory is restored before any check, so later tests do not stay in the temporary root.
  std::filesystem::current_path(root);
  std::string data, ini = "ini";
  const int code = battplan::RunBattplan(data, ini, true);
  std::filesystem::current_path(oldCwd);
  EXPECT_EQ(code, battplan::kDataDirectoryUnusable);
  const std::string log = testing_support::ReadFile(root / "debug_bpl.out");
  EXPECT_NE(log.find("Settings from=<ini/battplan.ini>\ntyp_pr=3 json=0 lp=1 dir=<missing>\n"), std::string::npos)
      << log;
}

}  // namespace
