// The battery library through its exported entry: load libbattplanlib.so, call BATTPLAN on
// copies of the example and check codes and files.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "battplan/run/run_battplan.h"
#include "example_dirs.h"

namespace fs = std::filesystem;

namespace {

using BattplanFn = int (*)(const char*, const char*);

class Battplan : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(BATTPLANLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle_) << dlerror();
    entry_ = reinterpret_cast<BattplanFn>(dlsym(handle_, "BATTPLAN"));
    ASSERT_TRUE(entry_);
    root_ = testing_support::FreshTestDir("ebus_battplan_");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    for (const auto& entry : fs::directory_iterator(batt_test::ExampleDir()))
      fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    if (handle_) dlclose(handle_);
  }
  int Run(const char* data = "data", const char* ini = "ini") { return entry_(data, ini); }
  void Settings(const std::string& text) { testing_support::WriteFile(root_ / "ini" / "battplan.ini", text); }
  std::string Data(const std::string& name) { return testing_support::ReadFile(root_ / "data" / name); }
  bool Has(const fs::path& path) { return fs::exists(root_ / path); }

  void* handle_ = nullptr;
  BattplanFn entry_ = nullptr;
  fs::path root_, oldCwd_;
};

TEST_F(Battplan, OperationsAndTheirCodes) {
  struct Case {
    std::string settings;
    int code;
    std::string errors;  // start of "errors.out"; empty: none
  };
  const std::vector<Case> cases = {
      {"typ_pr=0\njson=0\n", 0, ""},
      {"typ_pr=9\njson=0\n", 0, ""},
      {"typ_pr=1\njson=0\n", 0, ""},
      // Only counting the variants finds no solution although there are variants.
      {"typ_pr=1\njson=0\nwrt=1024\n", -51, "No solution is found"},
      // No battery of the list fits the solo buses: no station type has a variant.
      {"typ_pr=5\nbatteries=B400\n", -50, "No feasible variants of batteries for e-buses"},
      // The charging-order problem reads each bus type's charging time, which the example lacks.
      {"typ_pr=2\njson=0\n", -100, "in <Solo bus 12 m,SOLO> line 6 of file\nin file <data/buses.txt>"},
      {"typ_pr=5\nbatteries=B300,B400\n", 0, ""},
      {"typ_pr=5\nbatteries=B300,B9\n", ~1, "Not found <B9> in set of batteries"},
      {"typ_pr=8\nbatteries=-1\n", -6, "Empty entry <-1> at position 1 in set of batteries"},
      {"typ_pr=6\nbatteries=B300\ne-bus=EB9\nbattery=B300\n", -50, "Not found e-bus <EB9>"},
      {"typ_pr=7\n", 0, ""},
      {"typ_pr=1\njson=0\nrazd=;\n", -100, "in <Depot plug-in charger 50 kW,DC50,50,30000,1500> line 3 of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    fs::remove(root_ / "data" / "errors.out");
    fs::remove(root_ / "data" / "probl.out");
    Settings(c.settings);
    EXPECT_EQ(Run(), c.code);
    if (c.errors.empty()) {
      EXPECT_FALSE(Has("data/errors.out"));
    } else {
      EXPECT_NE(Data("errors.out").find(c.errors), std::string::npos) << Data("errors.out");
    }
    if (c.code != -100) {
      EXPECT_EQ(Data("probl.out"), testing_support::ReadFile(fs::path(EBUS_SOURCE_DIR "/battplan/tests") / "golden" / "example_probl.out"));
    }
  }
  EXPECT_FALSE(Has("debug_bpl.out"));
}

// An unknown name of `batteries` gives the complement of its position, which at these
// positions is the number of another code (-60 a write failure, -50 no variants, ...): the
// selection's message still reaches "errors.out", whatever the number.
TEST_F(Battplan, UnknownBatteryNamesItselfWhateverItsCode) {
  for (const char* typ_pr : {"5", "8"}) {
    for (const int position : {50, 51, 55, 56, 60, 100}) {
      SCOPED_TRACE(std::string("typ_pr=") + typ_pr + " position " + std::to_string(position));
      std::string list;
      for (int i = 1; i < position; ++i) list += "B300,";
      list += "BX";
      fs::remove(root_ / "data" / "errors.out");
      Settings(std::string("typ_pr=") + typ_pr + "\nbatteries=" + list + "\n");
      EXPECT_EQ(Run(), -position);
      EXPECT_NE(Data("errors.out").find("Not found <BX> in set of batteries"), std::string::npos) << Data("errors.out");
      EXPECT_FALSE(Has("data/solution.out"));
    }
  }
}

// The outcome tells a failing selection of `batteries` from the codes it may equal, and every
// run sets it afresh: one outcome goes through the cases in turn, a failed selection before
// each run that must clear it (on the early return of a missing `dir` too).
TEST_F(Battplan, TheOutcomeTellsAFailedSelectionFromItsCode) {
  std::string at55;
  for (int i = 1; i < 55; ++i) at55 += "B300,";
  struct Case {
    std::string settings;
    std::string data;
    int code;
    bool selectionFailed;
    bool report;
  };
  const std::vector<Case> cases = {
      {"typ_pr=5\nbatteries=" + at55 + "BX\n", "data", -55, true, false},
      {"typ_pr=1\njson=0\ndir=missing\n", "", -55, false, false},
      {"typ_pr=8\nbatteries=-1\n", "data", -6, true, false},
      {"typ_pr=5\nbatteries=B400\n", "data", -50, false, false},
      {"typ_pr=8\nbatteries=B300,B9\n", "data", ~1, true, false},
      {"typ_pr=6\nbatteries=B300\ne-bus=EB9\nbattery=B300\n", "data", -50, false, false},
      {"typ_pr=5\nbatteries=B300,B9\n", "data", ~1, true, false},
      {"typ_pr=1\njson=0\n", "data", 0, false, true},
  };
  battplan::RunOutcome outcome;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.substr(0, 40));
    Settings(c.settings);
    std::string data = c.data, ini = "ini";
    EXPECT_EQ(battplan::RunBattplan(data, ini, false, outcome), c.code);
    EXPECT_EQ(outcome.selectionFailed, c.selectionFailed);
    EXPECT_EQ(outcome.writtenReport, c.report ? "data/solution.out" : "");
  }
}

// A swarm without particles cannot search: npt below 1 is refused when the settings are read
// (-56, "errors.out" names the key and its range), before anything is imported. Before, the
// variant search ended in -51 "No solution is found".
TEST_F(Battplan, ParticleCountOutOfItsRangeIsRefused) {
  for (const char* npt : {"0", "-5"}) {
    SCOPED_TRACE(npt);
    fs::remove(root_ / "data" / "probl.out");
    Settings(std::string("json=0\nn_max_var=0\nnpt=") + npt + "\n");
    EXPECT_EQ(Run(), battplan::kSettingOutOfRange);
    EXPECT_EQ(Data("errors.out"),
              std::string("Setting npt=") + npt + " in <ini/battplan.ini> is out of its range: 1 <= npt <= 1000000\n");
    EXPECT_FALSE(Has("data/probl.out"));
    EXPECT_FALSE(Has("data/solution.out"));
  }
  // A swarm that no memory holds, and the counts of a sampling search (novel not 0) that do
  // not fit 32 bits: before, they overflowed.
  const std::vector<std::pair<std::string, std::string>> large = {
      {"npt=1000001\n", "Setting npt=1000001 in <ini/battplan.ini> is out of its range: 1 <= npt <= 1000000\n"},
      {"novel=1\nnpt=100\nnit=21474837\n",
       "Settings npt=100 and nit=21474837 in <ini/battplan.ini> are out of their range: npt x nit <= 2147483647\n"},
      {"novel=2\nnpt=1000\nnit=10\nnit_non=-2147484\n",
       "Settings npt=1000 and nit_non=-2147484 in <ini/battplan.ini> are out of their range: npt x nit_non >= "
       "-2147483648\n"},
  };
  for (const auto& [settings, message] : large) {
    SCOPED_TRACE(settings);
    fs::remove(root_ / "data" / "probl.out");
    Settings("json=0\n" + settings);
    EXPECT_EQ(Run(), battplan::kSettingOutOfRange);
    EXPECT_EQ(Data("errors.out"), message);
    EXPECT_FALSE(Has("data/probl.out"));
  }
  Settings("json=0\ntyp_pr=0\nnpt=1\n");
  EXPECT_EQ(Run(), 0);
}

TEST_F(Battplan, JsonTablesAreWrittenAndReadBack) {
  fs::remove(root_ / "data" / "battplan.json");
  Settings("typ_pr=3\n");
  ASSERT_EQ(Run(), 0);
  for (const char* name : {"stations", "batteries", "fbatteries", "fcbatteries", "buses", "routes", "trips", "fleet",
                           "febuses", "fpower"}) {
    EXPECT_TRUE(nlohmann::json::accept(Data(std::string(name) + ".json"))) << name;
  }
  EXPECT_FALSE(Has("data/battplan.json"));
  Settings("typ_pr=4\n");
  ASSERT_EQ(Run(), 0);
  const auto json = nlohmann::json::parse(Data("battplan.json"));
  EXPECT_EQ(json["fleet"]["J"][2]["TR_j"], (std::vector<std::string>{"T9", "T10", "T11", "T12"}));
  // json 1 and json 2 read them back.
  Settings("typ_pr=0\njson=1\n");
  EXPECT_EQ(Run(), 0);
  Settings("typ_pr=0\njson=2\n");
  EXPECT_EQ(Run(), 0);
  // A writer that fails gives a code and a message, never 0.
  fs::create_directory(root_ / "data" / "fpower.json.new");
  Settings("typ_pr=3\n");
  EXPECT_EQ(Run(), battplan::kWriteFailed);
  EXPECT_NE(Data("errors.out").find("fpower.json"), std::string::npos) << Data("errors.out");
}

TEST_F(Battplan, DeletesOnlyTheSolverFiles) {
  for (const char* name : {"sol.out", "solution.out", "errors.out", "sol_old.out", "lp.lp", "err.out"})
    testing_support::WriteFile(root_ / name, "x");
  Settings("typ_pr=0\njson=0\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(Has("sol.out"));
  EXPECT_FALSE(Has("lp.lp"));
  EXPECT_FALSE(Has("err.out"));
  EXPECT_TRUE(Has("solution.out"));
  EXPECT_TRUE(Has("errors.out"));
  EXPECT_TRUE(Has("sol_old.out"));
}

TEST_F(Battplan, SettingsAndTheirForcingRules) {
  std::string dir = "x";
  testing_support::WriteFile(root_ / "ini" / "s.ini",
                             "typ_pr=3,\njson=2\nexp=1\nrow=1\ncalc=1\nbatteries=" + std::string(300, 'B') +
                                 "\ne-bus=E 1\nrazd=;\ndir=elsewhere\neps=0.5\n");
  battplan::BattSettings s = battplan::ReadBattSettings((root_ / "ini" / "s.ini").string(), dir);
  EXPECT_EQ(s.typ_pr, 3);
  EXPECT_EQ(s.json, 0);
  EXPECT_EQ(s.exp, 1);  // json 0: expressions stay on
  EXPECT_EQ(s.batteries.size(), 300u);
  EXPECT_EQ(s.ebus, "E 1");
  EXPECT_EQ(s.razd, ';');
  EXPECT_EQ(s.eps, 0.5f);
  EXPECT_EQ(dir, "x");  // the caller's directory wins
  testing_support::WriteFile(root_ / "ini" / "s.ini", "json=1\nexp=1\nrow=1\ncalc=1\ndir=elsewhere\n");
  dir.clear();
  s = battplan::ReadBattSettings((root_ / "ini" / "s.ini").string(), dir);
  EXPECT_EQ(s.exp + s.row + s.calc, 0);
  EXPECT_EQ(dir, "elsewhere");
  EXPECT_EQ(s.meth, 1);
  EXPECT_EQ(s.solve.wrt, 256);
  EXPECT_EQ(s.solve.typ_cr, 24);
  EXPECT_EQ(s.solve.fiG, 1.49445f);
}

TEST_F(Battplan, DebugLogOnlyWithTheFlag) {
  Settings("typ_pr=5\njson=0\nbatteries=B400\n");
  std::string data = "data", ini = "ini";
  EXPECT_EQ(battplan::RunBattplan(data, ini, true), -50);
  const std::string log = testing_support::ReadFile(root_ / "debug_bpl.out");
  EXPECT_NE(log.find("Settings from=<ini/battplan.ini>\n"), std::string::npos);
  EXPECT_NE(log.find("No feasible variants\n"), std::string::npos);
  EXPECT_NE(log.find("battplan ret=-50\n"), std::string::npos);
}

// The driver names the "solution.out" that this run wrote, and nothing when it wrote none,
// whatever file of that name an earlier run left.
TEST_F(Battplan, NamesTheReportThisRunWrote) {
  struct Case {
    std::string settings;
    int code;
    bool named;
  };
  const std::vector<Case> cases = {
      {"typ_pr=1\njson=0\n", 0, true},
      {"typ_pr=0\njson=0\n", 0, false},
      {"typ_pr=4\n", 0, false},
      {"typ_pr=1\njson=0\nwrt=1024\n", -51, false},
      {"typ_pr=5\nbatteries=B400\n", -50, false},
      {"typ_pr=1\njson=0\nrazd=;\n", -100, false},
      {"typ_pr=1\njson=0\ndir=missing\n", -55, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    testing_support::WriteFile(root_ / "data" / "solution.out", "old\n");
    Settings(c.settings);
    std::string data = c.code == -55 ? "" : "data", ini = "ini", report = "junk";
    EXPECT_EQ(battplan::RunBattplan(data, ini, false, &report), c.code);
    EXPECT_EQ(report, c.named ? "data/solution.out" : "");
    EXPECT_EQ(Data("solution.out") == "old\n", !c.named);
  }
  // A "solution.out" that cannot be created fails the run (-60: before, the run was done
  // without its report), and no report is named.
  fs::remove(root_ / "data" / "solution.out");
  fs::create_directory(root_ / "data" / "solution.out");
  Settings("typ_pr=1\njson=0\n");
  std::string data = "data", ini = "ini", report = "junk";
  EXPECT_EQ(battplan::RunBattplan(data, ini, false, &report), -60);
  EXPECT_EQ(report, "");
  EXPECT_TRUE(Has("data/solution.json"));
  // A refused directory, before anything is read.
  data = "missing";
  report = "junk";
  EXPECT_EQ(battplan::RunBattplan(data, ini, false, &report), 1);
  EXPECT_EQ(report, "");
}

}  // namespace
