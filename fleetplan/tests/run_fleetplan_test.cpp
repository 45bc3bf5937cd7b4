// The fleet run driver on temporary copies of the example city: result codes with their
// "errors.out", the settings of "probl.ini", the dispatch of the data and export methods, the
// ".rez" summary and the debug log. Each test runs in a fresh current directory, because the
// driver writes "debug_fpl.out" (and "errors.out" for missing directories) there.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/optim/opt_gauge.h"
#include "common/report/debug_log.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"
#include "example_dirs.h"
#include "fleetplan/tests/plan_fixture.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplan/run/run_settings.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

void CopyExampleTo(const std::string& name, const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(fleet_test::ExamplesDir() / name))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// Replaces every occurrence of `from` in a file.
void Edit(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadFile(path);
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  WriteFile(path, text);
}

// Cycles so long that no route can be served by as many e-buses as its demand allows.
void MakeEveryRouteInvalid(const fs::path& data) {
  Edit(data / "routes.txt", "\n58,60\n", "\n58000,60000\n");
  Edit(data / "routes.txt", "\n64,66\n", "\n64000,66000\n");
  Edit(data / "routes.txt", "\n70,68,66\n", "\n70000,68000,66000\n");
}

void WriteDmDop(const fs::path& data) { WriteFile(data / "dm_dop.txt", "200,210,150\n40000,52000,30000\n"); }

class FleetRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_fleetrun_");
    CopyExampleTo("city", root_ / "data");
    fs::remove(root_ / "data" / "probl.ini");
    fs::create_directories(root_ / "ini");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  // One run with these settings; the directories as the caller gives them.
  int Run(const std::string& ini, std::string data = "data", std::string iniDir = "ini", bool debug = true) {
    WriteFile(root_ / "ini" / "probl.ini", ini);
    return fleetplan::RunFleetplan(data, iniDir, debug);
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }
  std::string DataText(const std::string& name) const {
    return fs::exists(Data(name)) ? ReadFile(Data(name)) : "";
  }
  std::string Log() const { return ReadFile(root_ / "debug_fpl.out"); }

  fs::path root_;
  fs::path oldCwd_;
};

struct CodeCase {
  std::string name;
  std::string ini;
  std::function<void(const fs::path& data)> mutate;  // may be empty
  std::string dataArg, iniArg;
  int code;
  std::string errors;     // "errors.out" of the data directory ("" = none)
  std::string cwdErrors;  // "errors.out" of the current directory ("" = none)
  bool planned = false;   // the search ran and wrote "solution.out" and "solution.json"
};

TEST_F(FleetRun, ResultCodesAndTheirMessages) {
  const std::vector<CodeCase> cases = {
      {"data directory missing", "json=0\n", {}, "nodata", "ini", 1, "", "No directory <nodata>\n"},
      {"settings directory missing", "json=0\n", {}, "data", "noini", 2, "", "No directory <noini>\n"},
      {"both missing", "json=0\n", {}, "nodata", "noini", 3, "",
       "No directory <nodata>\nNo directory <noini>\n"},
      {"dir setting names a missing directory", "json=0\ndir=missing\n", {}, "", "ini", -55, "",
       "Directory <missing> does not exist.\n"},
      {"meth 6 without route", "json=0\nmeth=6\n", {}, "data", "ini", -31, "Not given route\n", ""},
      {"meth 7 unknown route, known e-bus", "json=0\nmeth=7\nroute=RX\ne-bus=E12\n", {}, "data", "ini",
       -30, "Not found route <RX>\n", ""},
      {"meth 7 unknown route, no e-bus", "json=0\nmeth=7\nroute=RX\n", {}, "data", "ini", -33,
       "Not given bus\n", ""},
      {"meth 23 unknown e-bus", "json=0\nmeth=23\nroute=R1\ne-bus=EX\n", {}, "data", "ini", -32,
       "Not found bus <EX>\n", ""},
      {"meth 7 e-bus not eligible", "json=0\nmeth=7\nroute=R1\ne-bus=E9\n", {}, "data", "ini", -33,
       "Not valid bus <E9> for route <R1>\n", ""},
      {"import failure", "json=0\n", [](const fs::path& d) { fs::remove(d / "graph.txt"); }, "data", "ini",
       -500, "Cannot open file <data/graph.txt>\n", ""},
      {"no route with a valid e-bus type", "json=0\n", MakeEveryRouteInvalid, "data", "ini", 0, "", ""},
      {"meth 24 unknown route name", "json=0\nmeth=24\nroutes=R1,RX\n", {}, "data", "ini", 0,
       "Not found <RX> in set of routes\n", ""},
      {"meth 25 repeated route name", "json=0\nmeth=25\nroutes=R1,R3,R1\ne-buses=E12\n", {}, "data", "ini",
       0, "Duplicate name <R1> in set of routes\n", ""},
      {"meth 26 empty e-bus list", "json=0\nmeth=26\n", {}, "data", "ini", 0,
       "Empty list of names in set of buses\n", ""},
      {"meth 20 without ct_dop.txt", "json=0\nmeth=20\n", {}, "data", "ini", 0,
       "Cannot open file <data/ct_dop.txt>\n", ""},
      {"meth 21 without dm_dop.txt", "json=0\nmeth=21\n", {}, "data", "ini", 0,
       "Cannot open file <data/dm_dop.txt>\n", ""},
      {"meth 20 with a broken ct_dop.txt", "json=0\nmeth=20\n",
       [](const fs::path& d) { WriteFile(d / "ct_dop.txt", "10,12,8\n"); }, "data", "ini", 0,
       "There is no line 2 \nin file <data/ct_dop.txt>\n", ""},
      // The special tables read, the routes checked again, the search runs (22 as 6, 23 as 7:
      // one iteration over the random e-bus types, which finds no plan, as "errors.out" says).
      {"meth 20 with ct_dop.txt", "json=0\nmeth=20\n",
       [](const fs::path& d) { WriteFile(d / "ct_dop.txt", "10,12,8\n6,7\n"); }, "data", "ini", 0,
       "", "", true},
      {"meth 22 with dm_dop.txt", "json=0\nmeth=22\nroute=R1\n", WriteDmDop, "data", "ini", 0,
       "No solution is found (meth=22)\n", "", false},
      {"meth 23 with dm_dop.txt", "json=0\nmeth=23\nroute=R1\ne-bus=E12\n", WriteDmDop, "data", "ini", 0,
       "No solution is found (meth=23)\n", "", false},
      {"meth 0 hands over to the plan search", "json=0\n", {}, "data", "ini", 0,
       "", "", true},
      {"meth 24 selection runs the search", "json=0\nmeth=24\nroutes=R1,R3\n", {}, "data", "ini", 0,
       "", "", true},
      {"meth 15 without its solution file", "json=0\nmeth=15\nnmf=none.sol\n", {}, "data", "ini", 0,
       "Error in opening file <data/none.sol>\n", ""},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "data");
    CopyExampleTo("city", root_ / "data");
    fs::remove(root_ / "errors.out");
    if (c.mutate) c.mutate(root_ / "data");
    EXPECT_EQ(Run(c.ini, c.dataArg, c.iniArg), c.code);
    EXPECT_EQ(DataText("errors.out"), c.errors);
    EXPECT_EQ(fs::exists(root_ / "errors.out") ? ReadFile(root_ / "errors.out") : "", c.cwdErrors);
    EXPECT_EQ(fs::exists(Data("solution.out")), c.planned);
    EXPECT_EQ(fs::exists(Data("solution.json")), c.planned);
  }
}

// Counts that the search cannot run with are refused when the settings are read: -56, and
// "errors.out" names the key, its value and its range; nothing is imported or planned. Before,
// np 0 ended with 0 and no word, and npt_sub or nith_link 0 made every candidate infeasible
// (or the links wrong) without a word.
TEST_F(FleetRun, CountsOutOfTheirRangeAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"np=0", "Setting np=0 in <ini/probl.ini> is out of its range: 1 <= np <= 1000000"},
      {"nit=0", "Setting nit=0 in <ini/probl.ini> is out of its range: nit >= 1"},
      {"nit_sub=0", "Setting nit_sub=0 in <ini/probl.ini> is out of its range: nit_sub >= 1"},
      {"npt_sub=0", "Setting npt_sub=0 in <ini/probl.ini> is out of its range: 1 <= npt_sub <= 1000000"},
      {"np_sub=-3", "Setting np_sub=-3 in <ini/probl.ini> is out of its range: 1 <= np_sub <= 1000000"},
      // Swarms and archives that no memory holds: before, np_sub 2147483647 ended in -900
      // "std::bad_alloc", and npt_sub 1073741824 overflowed the sampling search's counts.
      {"np=1000001", "Setting np=1000001 in <ini/probl.ini> is out of its range: 1 <= np <= 1000000"},
      {"np_sub=2147483647",
       "Setting np_sub=2147483647 in <ini/probl.ini> is out of its range: 1 <= np_sub <= 1000000"},
      {"nov_sub=1\nnpt_sub=1073741824",
       "Setting npt_sub=1073741824 in <ini/probl.ini> is out of its range: 1 <= npt_sub <= 1000000"},
      {"nith_link=0", "Setting nith_link=0 in <ini/probl.ini> is out of its range: nith_link >= 1"},
      {"nit_non=-1", "Setting nit_non=-1 in <ini/probl.ini> is out of its range: nit_non >= 0"},
      {"nit_non_sub=-1", "Setting nit_non_sub=-1 in <ini/probl.ini> is out of its range: nit_non_sub >= 0"},
      // The first key of the table that is out of its range is named.
      {"nith_link=0\nnp=-1", "Setting np=-1 in <ini/probl.ini> is out of its range: 1 <= np <= 1000000"},
      // The counts of a sampling search (nov_sub not 0) that do not fit 32 bits: before, they
      // overflowed and the search silently found no plan.
      {"nov_sub=1\nnit_sub=1789569707\nnpt_sub=2",
       "Settings nit_sub=1789569707 and npt_sub=2 in <ini/probl.ini> are out of their range: "
       "nit_sub x npt_sub <= 2147483647"},
      {"nov_sub=2\nnpt_sub=1000\nnit_non_sub=2147484",
       "Settings npt_sub=1000 and nit_non_sub=2147484 in <ini/probl.ini> are out of their range: "
       "npt_sub x nit_non_sub <= 2147483647"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    fs::remove(Data("errors.out"));
    EXPECT_EQ(Run("json=0\nnit=100\n" + line + "\n"), fleetplan::kSettingOutOfRange);
    EXPECT_EQ(DataText("errors.out"), message + "\n");
    EXPECT_FALSE(fs::exists(Data("solution.out")));
  }
  // The products of a sampling search up to the largest count are taken; with the swarm
  // (nov_sub 0) they are not formed at all.
  fleetplan::RunSettings shape = fleetplan::DefaultRunSettings();
  std::string message;
  shape.fleet.nit_sub = 1073741823, shape.fleet.npt_sub = 2, shape.fleet.nit_non_sub = 0;
  shape.fleet.nov_sub = 1;
  EXPECT_TRUE(fleetplan::CheckSearchShape(shape, "probl.ini", message)) << message;
  shape.fleet.nit_sub = 1073741824;
  EXPECT_FALSE(fleetplan::CheckSearchShape(shape, "probl.ini", message));
  shape.fleet.nov_sub = 0;
  EXPECT_TRUE(fleetplan::CheckSearchShape(shape, "probl.ini", message));
  // The edges of the ranges run.
  EXPECT_EQ(Run("json=0\nnp=1\nnit=1\nnit_sub=1\nnpt_sub=1\nnp_sub=1\nnith_link=1\nnit_non=0\nnit_non_sub=0\n"), 0);
  // So short a search may find no plan; then that is all "errors.out" says.
  if (fs::exists(Data("errors.out"))) {
    EXPECT_EQ(DataText("errors.out"), "No solution is found (meth=0)\n");
  }
}

// What the debug log tells of a run that stops early: the missing data directory (-55) and
// every route without a valid e-bus type.
TEST_F(FleetRun, DebugLogOfRunsThatStopEarly) {
  EXPECT_EQ(Run("json=0\ndir=missing\n", ""), -55);
  EXPECT_TRUE(std::regex_match(Log(), std::regex("Settings from=<ini/probl.ini>\n"
                                                 "meth=0 json=0 dir=<missing>\n"
                                                 "dir_ini=<ini/>\n"
                                                 "Current directory=<[^\n]*>\n"
                                                 "No such adirectory <missing>\n")))
      << Log();

  MakeEveryRouteInvalid(root_ / "data");
  EXPECT_EQ(Run("json=0\n"), 0);
  const std::string log = Log();
  for (const char* route : {"Line 1 Central station - University", "Line 2 Hospital - Airport",
                            "Line 3 University - Hospital"})
    EXPECT_NE(log.find(std::string("!!!! No bus is valid for route <") + route + ">\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Time solution="), std::string::npos);
  EXPECT_FALSE(fs::exists(Data("errors.out")));
}

// Without the debug flag no log is written.
TEST_F(FleetRun, NoDebugLogWithoutTheFlag) {
  EXPECT_EQ(Run("json=0\nmeth=50\n", "data", "ini", false), 0);
  EXPECT_FALSE(fs::exists(root_ / "debug_fpl.out"));
}

// The default input is "problem.json": without it the conversion fails with its own code and
// leaves the text tables as they were.
TEST_F(FleetRun, DefaultJsonInputWithoutProblemJson) {
  const auto before = fleet_test::FilesOf((root_ / "data").string());
  const int code = Run("");
  EXPECT_LT(code, 0);
  EXPECT_NE(code, -55);
  auto after = fleet_test::FilesOf((root_ / "data").string());
  EXPECT_NE(after["errors.out"].find("problem.json"), std::string::npos) << after["errors.out"];
  after.erase("errors.out");
  EXPECT_EQ(after, before);
}

// A progress display that fails: the exception leaves the optimisation from inside the run.
class FailingGauge : public common::TOptGauge {
 public:
  int Execute() override { throw std::runtime_error("progress display failed"); }
  void SetPar(int, int) override {}
  void SetFound(const float*) override {}
};

// An exception inside the driver is caught at the entry: -900, its text in "errors.out" of
// the data directory (the caller's or the setting `dir`), or of the current directory when
// none is known; the debug log is closed, so the next run opens its own.
TEST_F(FleetRun, InternalErrorIsCaughtAtTheEntry) {
  CopyExampleTo("city", root_);  // the tables also in the current directory
  struct Case {
    std::string name, ini, dataArg;
    fs::path errors;
  };
  const std::vector<Case> cases = {
      {"data directory given", "json=0\n", "data", root_ / "data" / "errors.out"},
      {"data directory from the settings", "json=0\ndir=data\n", "", root_ / "data" / "errors.out"},
      {"no data directory", "json=0\n", "", root_ / "errors.out"},
  };
  FailingGauge gauge;
  fleetplan::RunOptions options;
  options.gauge = &gauge;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "errors.out");
    fs::remove(Data("errors.out"));
    WriteFile(root_ / "ini" / "probl.ini", c.ini);
    EXPECT_EQ(fleetplan::RunFleetplanCatching(c.dataArg, "ini", true, options), fleetplan::kInternalError);
    EXPECT_EQ(fs::exists(c.errors) ? ReadFile(c.errors) : "", "Internal error: progress display failed\n");
    EXPECT_EQ(common::DebugLog(), nullptr);
    EXPECT_NE(Log().find("Settings from=<ini/probl.ini>\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(Data("solution.out")));
  }
  // The console form of the same run: the driver without a gauge completes.
  EXPECT_EQ(fleetplan::RunFleetplanCatching("data", "ini", true), 0);
  EXPECT_TRUE(fs::exists(Data("solution.out")));
}

// ---- Settings of "probl.ini" ----

TEST(FleetRunSettings, Defaults) {
  const fleetplan::RunSettings s = fleetplan::DefaultRunSettings();
  const fleetplan::FleetSettings& f = s.fleet;
  EXPECT_EQ(s.m, 2);
  EXPECT_EQ((std::vector<int>{f.np, f.nit, f.nit_sub, f.npt_sub, f.nov_sub, f.np_sub, f.nith_link, f.meth,
                              f.n_add, f.iter, f.typ_calc, f.itn, f.itk, f.prn_sol, f.gen_old, s.json,
                              f.nit_non, f.mod_prob, f.nit_non_sub}),
            (std::vector<int>{50, 10000, 20, 10, 1, 10, 1, 0, 1, 4, 0, 0, 50, 3, 1, 2, 1000, 1, 100}));
  EXPECT_EQ((std::vector<int>{f.heur_link, f.one_st, f.only_term, f.pareto}), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ((std::vector<float>{f.pr_ceil_pso, f.pr_ceil_rnd, f.max_time, f.w, f.fiP, f.fiG}),
            (std::vector<float>{0.5f, 0.1f, 600.0f, 0.729f, 1.49445f, 1.49445f}));
  EXPECT_FLOAT_EQ(f.initialBest, -100000.0f);
  EXPECT_EQ((std::vector<std::string>{s.dir, s.nmf, s.route, s.bus, s.routes, s.buses}),
            (std::vector<std::string>{"", "sol2.sol", "", "", "", ""}));
  EXPECT_EQ(s.razd, ',');
}

struct SettingsCase {
  std::string name;
  std::string ini;
  bool readDir;
  std::function<void(const fleetplan::RunSettings&)> check;
};

TEST(FleetRunSettings, LinesOfTheFile) {
  const fs::path dir = testing_support::FreshTestDir("ebus_fleetsettings_");
  const std::vector<SettingsCase> cases = {
      {"nit 500", "nit=500\n", true, [](const auto& s) { EXPECT_EQ(s.fleet.nit, 500); }},
      {"nit 500 with a trailing comma", "nit=500,\r\n", true, [](const auto& s) { EXPECT_EQ(s.fleet.nit, 500); }},
      {"pareto 2 sets the flag", "pareto=2\n", true, [](const auto& s) { EXPECT_EQ(s.fleet.pareto, 1); }},
      {"pareto -1 clears it", "pareto=1\npareto=-1\n", true, [](const auto& s) { EXPECT_EQ(s.fleet.pareto, 0); }},
      {"razd", "razd=;\n", true, [](const auto& s) { EXPECT_EQ(s.razd, ';'); }},
      {"empty razd keeps the comma", "razd=\n", true, [](const auto& s) { EXPECT_EQ(s.razd, ','); }},
      {"capital first letter", "Nit=7\nMeth=3\n", true,
       [](const auto& s) { EXPECT_EQ((std::pair{s.fleet.nit, s.fleet.meth}), (std::pair{10000, 0})); }},
      {"a value that does not parse", "nit=many\nmax_time=x\n", true,
       [](const auto& s) { EXPECT_EQ((std::pair{s.fleet.nit, s.fleet.max_time}), (std::pair{10000, 600.0f})); }},
      {"reals", "max_time=12.5\nw=0.5\nfiG=2\n", true, [](const auto& s) {
         EXPECT_EQ((std::vector<float>{s.fleet.max_time, s.fleet.w, s.fleet.fiG}), (std::vector<float>{12.5f, 0.5f, 2.0f}));
       }},
      {"texts of any length", "route=" + std::string(600, 'R') + "\ne-bus=E12\ne-buses=E12;E18,\n", true,
       [](const auto& s) {
         EXPECT_EQ(s.route, std::string(600, 'R'));
         EXPECT_EQ((std::pair{s.bus, s.buses}), (std::pair<std::string, std::string>{"E12", "E12;E18"}));
       }},
      {"the last line of a key wins", "meth=5\nmeth=24\n", true, [](const auto& s) { EXPECT_EQ(s.fleet.meth, 24); }},
      {"dir read", "dir=/some/where\n", true, [](const auto& s) { EXPECT_EQ(s.dir, "/some/where"); }},
      {"dir ignored when the caller gave one", "dir=/some/where\n", false, [](const auto& s) { EXPECT_EQ(s.dir, "given"); }},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "probl.ini", c.ini);
    fleetplan::RunSettings settings = fleetplan::DefaultRunSettings();
    settings.dir = "given";
    ASSERT_TRUE(fleetplan::ReadRunSettings((dir / "probl.ini").string(), c.readDir, settings));
    c.check(settings);
  }
  fleetplan::RunSettings settings = fleetplan::DefaultRunSettings();
  EXPECT_FALSE(fleetplan::ReadRunSettings((dir / "missing.ini").string(), true, settings));
  EXPECT_EQ(settings.fleet.nit, 10000);
}

// The settings as the driver applies them.
TEST_F(FleetRun, SettingsInTheRun) {
  // `dir` naming a missing directory is ignored when the caller gives the data directory.
  EXPECT_EQ(Run("json=0\ndir=missing\nmeth=50\n"), 0);
  EXPECT_TRUE(fs::exists(Data("routes.json")));

  // meth 60 with json 2 reads the text tables (there is no "problem.json") and runs one
  // optimisation.
  EXPECT_EQ(Run("json=2\nmeth=60\nnit=20\n"), 0);
  EXPECT_FALSE(fs::exists(Data("errors.out")));
  EXPECT_TRUE(fs::exists(Data("solution.out")));

  // razd reaches the import: the city written with ';' imports with razd=;.
  {
    fleetplan::TProblem p((root_ / "data").string());
    ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
    p.DataDir() = (root_ / "semicolon").string();
    fs::create_directories(root_ / "semicolon");
    ASSERT_EQ(p.WriteData(fleetplan::TableNames::Text(1), "w", ';', fleetplan::kTextForm, true, nullptr), 0);
  }
  EXPECT_LT(Run("json=0\nmeth=50\n", "semicolon"), 0);  // commas: the rows do not parse
  EXPECT_EQ(Run("json=0\nmeth=50\nrazd=;\n", "semicolon"), 0);
  EXPECT_TRUE(fs::exists(root_ / "semicolon" / "routes.json"));
}

// meth 52 to 54 turn computed drive indicators into tables; on data that reads them already
// (form_ind 0) they write nothing.
TEST_F(FleetRun, Meth52WritesTheIndicatorsAsTables) {
  fleetplan::TProblem computed((root_ / "data").string());
  ASSERT_EQ(computed.Import(','), 0);

  EXPECT_EQ(Run("json=0\nmeth=52\n"), 0);
  EXPECT_FALSE(fs::exists(Data("errors.out")));
  ASSERT_TRUE(fs::exists(Data("routesi.txt")));
  ASSERT_TRUE(fs::exists(Data("eroutes.txt")));
  EXPECT_FALSE(fs::exists(Data("routes.json"))) << "52 writes no JSON";
  // "probl.txt" stays; the written tables read with form_ind 0 give the same indicators.
  Edit(Data("probl.txt"), "2,15000000,2000000,12,1", "2,15000000,2000000,12,0");
  fleetplan::TProblem read((root_ / "data").string());
  ASSERT_EQ(read.Import(','), 0) << read.ErrorMessage();
  ASSERT_EQ(read.Params().form_ind, 0);
  ASSERT_EQ(read.RouteCount(), computed.RouteCount());
  for (int r = 0; r < read.RouteCount(); ++r) {
    const auto& a = *computed.Routes()[static_cast<size_t>(r)];
    const auto& b = *read.Routes()[static_cast<size_t>(r)];
    ASSERT_EQ(a.GetBusCount(), b.GetBusCount());
    for (int i = 0; i < a.GetBusCount(); ++i) {
      const auto ea = a.e_rb(i), eb = b.e_rb(i);
      EXPECT_EQ(std::string(ea.begin(), ea.end()), std::string(eb.begin(), eb.end())) << r << " " << i;
    }
  }

  // 53 adds the JSON tables, with the routes in their form_ind 0 form.
  Edit(Data("probl.txt"), "2,15000000,2000000,12,0", "2,15000000,2000000,12,1");
  EXPECT_EQ(Run("json=0\nmeth=53\n"), 0);
  EXPECT_TRUE(fs::exists(Data("routesi.json")));
  EXPECT_TRUE(fs::exists(Data("eroutes.json")));

  fs::remove_all(root_ / "options");
  CopyExampleTo("city-options", root_ / "options");
  fs::remove(root_ / "options" / "probl.ini");
  const auto before = fleet_test::FilesOf((root_ / "options").string());
  EXPECT_EQ(Run("json=0\nmeth=52\n", "options"), 0);
  EXPECT_EQ(fleet_test::FilesOf((root_ / "options").string()), before);
}

// ---- The ".rez" summary (prn_sol bit 16) ----

TEST_F(FleetRun, RunSummary) {
  const std::string echo =
      "m=2 pareto=0 np=50 nit=10000 nit_non=1000 meth=%d one_st=0 form_ind=%d\n"
      "sub: nit=20 npt=10 nov=1 np=10 nit_non=100\n"
      "link: heur=1 nith=1\n"
      "typ_calc=0 pr_ceil_pso=0.5 prec_ceil_rnd=0.1 gen_old=1 only_term=0\n";
  const std::string counts = "Number of real iterations=0\nNumber of real iterations of subproblems=0\n";
  const std::string time = "Time solution=[0-9.e+-]+ sec\n";
  const std::string searched = "Number of real iterations=[1-9][0-9]*\nNumber of real iterations of subproblems=[1-9][0-9]*\n";
  struct Case {
    std::string ini;
    std::string file;
    std::string content;  // a regular expression
  };
  const std::vector<Case> cases = {
      // Nothing ran: the best value is the one the run started with.
      {"json=0\nmeth=52\nprn_sol=16\n", "probl_1_1_52.rez",
       common::Sprintf(echo.c_str(), 52, 0) + "Best value=-100000\n" + counts + time},
      {"json=0\nmeth=7\nroute=R2\ne-bus=E9\nprn_sol=19\nnov_sub=2\ngen_old=0\n", "probl_0_2_7.rez",
       "m=2 pareto=0 np=50 nit=1 nit_non=1000 meth=7 one_st=0 form_ind=1\n"
       "sub: nit=20 npt=10 nov=2 np=10 nit_non=100\nlink: heur=1 nith=1\n"
       "typ_calc=0 pr_ceil_pso=0.5 prec_ceil_rnd=0.1 gen_old=0 only_term=0\n"
       "ind_route_gen=1 bus_ind_gen=2\nBest value=-100000\n" + counts + time},
      {"json=0\nmeth=24\nroutes=R1,R3\nprn_sol=16\npareto=1\n", "probl_1_1_24.rez",
       "m=2 pareto=1 np=50 nit=10000 nit_non=1000 meth=0 one_st=0 form_ind=1\n"
       "sub: nit=20 npt=10 nov=1 np=10 nit_non=100\nlink: heur=1 nith=1\n"
       "typ_calc=0 pr_ceil_pso=0.5 prec_ceil_rnd=0.1 gen_old=1 only_term=0\n"
       "Routes=R1,R3\n" + searched + time},
      {"json=0\nmeth=10\nprn_sol=16\n", "probl_10.rez", "Only old e_buses\nBest value=-100000\n" + time},
      // A negative method is left out of the name, as every numbered file name leaves it.
      {"json=0\nmeth=-3\nprn_sol=16\nnit_non=0\nnit=7\n", "probl_1_1_.rez",
       "m=2 pareto=0 np=50 nit=7 nit_non=7 meth=-3 one_st=0 form_ind=1\n[^]*"},
      // Also after a failed import, with the settings' m.
      {"json=2\nprn_sol=16\nm=3\n", "probl_1_1_0.rez", common::Sprintf(echo.c_str(), 0, 1).replace(2, 1, "3") +
                                                           "Best value=-100000\n" + counts + time},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Run(c.ini);
    ASSERT_TRUE(fs::exists(Data(c.file)));
    for (const auto& entry : fs::directory_iterator(root_ / "data")) {
      if (entry.path().extension() == ".rez") {
        EXPECT_EQ(entry.path().filename(), c.file);
      }
    }
    const std::string content = ReadFile(Data(c.file));
    EXPECT_TRUE(std::regex_match(content, std::regex(c.content))) << content;
    fs::remove(Data(c.file));
  }
  // Without bit 16 no summary.
  EXPECT_EQ(Run("json=0\nmeth=52\nprn_sol=15\n"), 0);
  EXPECT_FALSE(fs::exists(Data("probl_1_1_52.rez")));
}

// A summary that cannot be created is named in "errors.out" and fails the run (-60).
TEST_F(FleetRun, UncreatedSummaryIsNamed) {
  fs::create_directories(Data("probl_1_1_50.rez"));
  EXPECT_EQ(Run("json=0\nmeth=50\nprn_sol=16\n"), -60);
  EXPECT_EQ(DataText("errors.out"), "Cannot create file <data/probl_1_1_50.rez>\n");
  // After a method's own message.
  fs::create_directories(Data("probl_15.rez"));
  EXPECT_EQ(Run("json=0\nmeth=15\nnmf=none.sol\nprn_sol=16\n"), -60);
  EXPECT_EQ(DataText("errors.out"),
            "Error in opening file <data/none.sol>\nCannot create file <data/probl_15.rez>\n");
}

// The problem statements of the settings echo (mode 1).
TEST(FleetSettingsEcho, ProblemStatements) {
  testing_support::TempDir dir("fleet_echo");
  fleet_test::CopyExample("city", dir);
  struct Case {
    int genOld, onlyTerm, m;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, 0, 2, "Each charging station should be connected to 2 transformers\n"},
      {0, 0, 1, "Each charging station should be connected to one transformer\n"},
      {1, 0, 2, "\nAt first routes with old e-buses should be served\n"
                "Each charging station should be connected to 2 transformers\n"},
      {1, 1, 2, "\nAt first routes with old e-buses should be served\n"
                "E-buses can be charged only at terminal stops of a route\n"
                "Each charging station should be connected to 2 transformers\n"},
      {0, 1, 1, "\nE-buses can be charged only at terminal stops of a route\n"
                "Each charging station should be connected to one transformer\n"},
  };
  for (const Case& c : cases) {
    fleetplan::FleetSettings settings;
    settings.gen_old = c.genOld;
    settings.only_term = static_cast<uint8_t>(c.onlyTerm);
    fleetplan::TProblem p(dir.str(), 2, settings);
    ASSERT_EQ(p.Import(','), 0);
    fleetplan::ProblemParams params = p.Params();
    params.m = c.m;
    p.SetParams(params);
    std::FILE* out = std::tmpfile();
    p.PrintSettings(out, false, 1, {});
    std::rewind(out);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text, c.text) << c.genOld << c.onlyTerm << c.m;
  }
}

// The settings echo into a file of its own, made anew: the problem statements (mode 1), the
// settings with the run's pareto flag, or for meth 15 and 10 their one line.
TEST(FleetSettingsEcho, IntoAFile) {
  testing_support::TempDir dir("fleet_echo_file");
  fleet_test::CopyExample("city", dir);
  struct Case {
    int meth, mode;
    bool pareto;
    std::string text;
  };
  const std::string settings =
      "sub: nit=8 npt=5 nov=1 np=10 nit_non=100\nlink: heur=1 nith=1\n"
      "typ_calc=0 pr_ceil_pso=0.5 prec_ceil_rnd=0.1 gen_old=1 only_term=0\n";
  const std::vector<Case> cases = {
      {0, 1, false,
       "\nAt first routes with old e-buses should be served\n"
       "Each charging station should be connected to 2 transformers\n"},
      {0, 255, false, "m=2 pareto=0 np=20 nit=30 nit_non=30 meth=0 one_st=0 form_ind=1\n" + settings},
      {5, 255, true, "m=2 pareto=1 np=20 nit=30 nit_non=30 meth=5 one_st=0 form_ind=1\n" + settings + "itn=0 itk=20\n"},
      {15, 255, false, "From file <dir/sol_3.sol>\n"},
      {10, 255, false, "Only old e_buses\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "meth " << c.meth << " mode " << c.mode);
    fleetplan::FleetSettings fleet = fleet_test::CitySettings();
    fleet.nit_sub = 8;
    fleet.npt_sub = 5;
    fleet.meth = c.meth;
    fleetplan::TProblem problem(dir.str(), 2, fleet);
    ASSERT_EQ(problem.Import(','), 0);
    dir.Write("echo.out", "an older text that is longer than any echo of the settings\n\n\n\n\n\n\n\n\n\n\n");
    problem.PrintSettingsToFile(dir.File("echo.out"), c.pareto, c.mode, "dir/sol_3.sol");
    EXPECT_EQ(dir.Read("echo.out"), c.text);
  }
  // A path that cannot be made: nothing happens.
  fleetplan::TProblem problem(dir.str(), 2, fleet_test::CitySettings());
  ASSERT_EQ(problem.Import(','), 0);
  problem.PrintSettingsToFile(dir.File("missing/echo.out"), false, 255, {});
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

}  // namespace
