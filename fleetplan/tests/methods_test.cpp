// The fleet methods that combine optimisations, run every route and e-bus type, value the old
// fleet or read a plan from a ".sol" file, run through the driver on examples/city; the
// multi-start's seeds and enumerations; the ownership of every plan they create.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/methods.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/example_dirs.h"
#include "fleetplan/tests/evaluation_network.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<int> Matches(const std::string& text, const std::string& pattern) {
  std::vector<int> values;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    values.push_back(std::stoi((*it)[1].str()));
  return values;
}

// Routes whose traffic interval bounds (10, 12, 15 minutes) one e-bus type can meet: the
// enumerating schemes and the old fleet then find feasible plans.
void LongIntervals(const fs::path& dir) {
  std::string routes = ReadFile(dir / "routes.txt");
  for (const char* head : {"University,R1,1,10\n", "Airport,R2,1.2,12\n", "Hospital,R3,0.9,15\n"}) {
    const std::string from = head;
    const size_t at = routes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    routes.replace(at, from.size(), from.substr(0, from.rfind(',') + 1) + "60\n");
  }
  WriteFile(dir / "routes.txt", routes);
}

const char* const kShortSearch = "json=0\nnit=15\nnit_non=15\nnit_sub=8\nnpt_sub=5\n";

class FleetMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_methods_");
    fs::create_directories(root_ / "ini");
    CopyCity();
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  void CopyCity() {
    fs::remove_all(root_ / "data");
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(fleet_test::ExamplesDir() / "city"))
      fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
  }
  int Run(const std::string& ini) {
    WriteFile(root_ / "ini" / "probl.ini", kShortSearch + ini);
    std::string data = "data", iniDir = "ini";
    return fleetplan::RunFleetplan(data, iniDir, true);
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }
  std::string Text(const std::string& name) const { return fs::exists(Data(name)) ? ReadFile(Data(name)) : ""; }
  std::string Log() const { return ReadFile(root_ / "debug_fpl.out"); }
  // The result and report files of the data directory.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "data")) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".out") || name.ends_with(".json")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(Data(file));
    ASSERT_NE(text.find(from), std::string::npos) << file;
    text.replace(text.find(from), from.size(), to);
    WriteFile(Data(file), text);
  }

  fs::path root_, oldCwd_;
};

// Each method through the driver: the files it writes (and only those), the runs its debug
// log shows ("ntot=" once per optimisation), and what "errors.out" holds.
TEST_F(FleetMethods, EachMethodWritesItsFiles) {
  struct Case {
    std::string name;
    std::string ini;
    std::vector<std::string> files;  // the .out and .json files afterwards, sorted
    int runs;                        // optimisations in the debug log (-1: not counted)
    std::string errors;              // "errors.out"
    std::string report;              // a text that the last file holds
    bool longIntervals = false;
  };
  const std::vector<Case> cases = {
      {"meth 5", "meth=5\nitn=2\nitk=4\n", {"solution.json", "solution.out"}, 2, "", "itn=2 itk=4\n", true},
      // No single route and e-bus type meets the city's intervals: no plan, and "errors.out" says so.
      {"meth 9: seven route and type pairs", "meth=9\nprn_sol=19\n", {"errors.out"}, 7,
       "No solution is found (meth=9)\n", ""},
      {"meth 10", "meth=10\n", {"solold.out"}, 0, "", "Input data from <data/>\n", true},
      {"meth 11: the swarm", "meth=11\n", {"solution.json", "solution.out"}, 1, "", "meth=11"},
      {"meth 12: the swarm and the sampling", "meth=12\n", {"solution.json", "solution.out"}, 2, "", "meth=12"},
      {"meth 13: and one sampling per e-bus type", "meth=13\n", {"solution.json", "solution.out"}, 5, "", "meth=0"},
      {"meth 13 Pareto", "meth=13\npareto=1\nnov_sub=0\n", {"pareto_1.json", "pareto_1.out"}, 5, "", "Solution"},
      {"meth 14: sampling per e-bus type", "meth=14\n", {"solution.json", "solution.out"}, 3, "", "meth=14", true},
      {"meth 15", "meth=15\nnmf=sol_0.sol\n", {"solfile.out"}, 0, "", "Solution from <data/sol_0.sol>\n"},
      {"meth 15 with LaTeX", "meth=15\nnmf=sol_0.sol\nprn_sol=11\n", {"paperfile.out", "solfile.out"}, 0, "", ""},
      {"meth 16", "meth=16\nnmf=sol_0.sol\n", {"solcalc_1_1.out"}, -1, "", "Solution from <data/sol_0.sol>\n"},
      {"meth 16 with LaTeX", "meth=16\nnmf=sol_0.sol\nprn_sol=11\n", {"papercalc_1_1.out", "solcalc_1_1.out"}, -1,
       "", ""},
      {"meth 15 without the file", "meth=15\nnmf=missing.sol\n", {"errors.out"}, 0,
       "Error in opening file <data/missing.sol>\n", ""},
      {"meth 15 outside the data directory", "meth=15\nnmf=../sol0.sol\n", {"errors.out"}, 0,
       "Not a file name of the data directory <../sol0.sol>\n", ""},
  };
  // The plans that meth 15 and 16 read, and one outside the data directory.
  ASSERT_EQ(Run("prn_sol=19\n"), 0);
  const std::string plan = ReadFile(Data("sol_0.sol"));
  WriteFile(root_ / "sol0.sol", plan);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyCity();
    if (c.longIntervals) LongIntervals(root_ / "data");
    WriteFile(Data("sol_0.sol"), plan);
    ASSERT_EQ(Run(c.ini), 0);
    EXPECT_EQ(Written(), c.files);
    EXPECT_EQ(Text("errors.out"), c.errors);
    const std::string log = Log();
    if (c.runs >= 0) {
      EXPECT_EQ(Count(log, "\nntot="), c.runs) << log;
    }
    if (!c.report.empty() && !c.files.empty()) {
      EXPECT_NE(Text(c.files.back()).find(c.report), std::string::npos) << Text(c.files.back());
    }
  }
}

// The paper file of a plan read from a file holds that plan's rows and nothing else: for
// meth 15 exactly the rows of the plan in the file, for meth 16 those of the plan searched
// again (no header of a run, no iteration counts).
TEST_F(FleetMethods, PaperOfAFilePlanHoldsItsRowsOnly) {
  ASSERT_EQ(Run("prn_sol=19\n"), 0);
  fleetplan::FleetSettings settings = fleet_test::CitySettings();
  settings.prn_sol = 11;
  fleetplan::TProblem problem((root_ / "data").string(), 2, settings);
  ASSERT_EQ(problem.Import(','), 0);
  fleetplan::TSolution plan(&problem);
  std::string message;
  ASSERT_EQ(plan.FromFileName(Data("sol_0.sol").string(), &message), 1) << message;
  std::FILE* rows = std::tmpfile();
  ASSERT_NE(rows, nullptr);
  plan.LatexCosts(rows, ',');
  plan.PrintLatex(rows, ',');
  std::rewind(rows);
  std::string expected;
  for (int c = std::fgetc(rows); c != EOF; c = std::fgetc(rows)) expected += static_cast<char>(c);
  std::fclose(rows);
  ASSERT_NE(expected.find("\nSolution\n\n"), std::string::npos) << expected;

  ASSERT_EQ(Run("meth=15\nnmf=sol_0.sol\nprn_sol=11\n"), 0);
  EXPECT_EQ(Text("paperfile.out"), expected);
  ASSERT_EQ(Run("meth=16\nnmf=sol_0.sol\nprn_sol=11\n"), 0);
  const std::string calc = Text("papercalc_1_1.out");
  EXPECT_TRUE(std::regex_search(calc, std::regex("^[^\n]+( & [0-9]+){3} \\\\\\\\ \\\\hline\n\nDeviation: ucc=[0-9]+% "
                                                 "uoc=[0-9]+%\n\nSolution\n\n")))
      << calc;
  EXPECT_EQ(calc.find("Input data from"), std::string::npos) << calc;
  EXPECT_EQ(calc.find("Number of real iterations"), std::string::npos) << calc;
}

// The methods that merge runs report the iterations of all their runs together (15 each
// here: nit and nit_non 15), in the report and in the summary.
TEST_F(FleetMethods, MergedRunsReportTheIterationsOfAllTheirRuns) {
  struct Case {
    const char* ini;
    int runs;
  };
  // 11 the swarm; 12 and the sampling; 13 both and a sampling per e-bus type (3); 14 those.
  const Case cases[] = {{"meth=11\n", 1}, {"meth=12\n", 2}, {"meth=13\n", 5}, {"meth=14\n", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    CopyCity();
    LongIntervals(root_ / "data");
    ASSERT_EQ(Run(std::string(c.ini) + "prn_sol=19\n"), 0);
    const std::string iterations = "Number of real iterations=" + std::to_string(15 * c.runs) + "\n";
    const std::string report = Text("solution.out");
    EXPECT_NE(report.find("\n" + iterations + "Time solution="), std::string::npos) << report;
    const std::string meth = std::string(c.ini).substr(5, 2);
    const std::string summary = Text("probl_1_1_" + meth + ".rez");
    EXPECT_NE(summary.find("\n" + iterations), std::string::npos) << summary;
  }
}

// meth 9: every run is one iteration on one route and type; the traces go to the debug log.
TEST_F(FleetMethods, RouteBusRunsAreSingleIterations) {
  ASSERT_EQ(Run("meth=9\n"), 0);
  const std::string log = Log();
  EXPECT_EQ(Matches(log, "ind_route_gen=([0-9]+) bus_ind_gen=[0-9]+\n"), (std::vector<int>{0, 0, 1, 1, 2, 2, 2}));
  EXPECT_EQ(Matches(log, "ind_route_gen=[0-9]+ bus_ind_gen=([0-9]+)\n"), (std::vector<int>{0, 1, 0, 2, 0, 1, 2}));
  for (int n : Matches(log, "\nNumber of real iterations=([0-9]+)\n")) EXPECT_LE(n, 1);
  EXPECT_EQ(Count(log, "\nNumber of real iterations="), 7);
}

// meth 10: the old fleet's plan (route R2) into "solold.out" when feasible; when not, only
// "errors.out" saying that no plan was found.
TEST_F(FleetMethods, OldFleetReportedOnlyWhenFeasible) {
  LongIntervals(root_ / "data");
  ASSERT_EQ(Run("meth=10\nprn_sol=16\n"), 0);
  const std::string report = Text("solold.out");
  EXPECT_EQ(report.rfind("Input data from <data/>\n\nValue=", 0), 0u) << report;
  EXPECT_NE(report.find("\nRoute <R2>\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("<R1>"), std::string::npos);
  // The summary shows the plan's value as the best value.
  EXPECT_TRUE(std::regex_search(Text("probl_10.rez"), std::regex("Best value=[1-9][0-9]*\n")));
  fleetplan::TProblem problem((root_ / "data").string(), 2, fleet_test::CitySettings());
  ASSERT_EQ(problem.Import(','), 0);
  EXPECT_EQ(fleetplan::SolveOld(problem), 1);
  EXPECT_EQ(problem.WrittenReport(), Data("solold.out").string());

  // The city's own bounds: two old e-buses cannot keep route R2's interval.
  CopyCity();
  ASSERT_EQ(Run("meth=10\n"), 0);
  EXPECT_FALSE(fs::exists(Data("solold.out")));
  EXPECT_EQ(Text("errors.out"), "No solution is found (meth=10)\n");
}

// MergeResults: the finished run's plans are copied into the collecting iteration, its
// iterations added, its time taken from the shared budget, and the run deleted with its
// plans. A run whose budget is already spent stops after its first iteration.
TEST(FleetMerge, CopiesThePlansAndSpendsTheTimeBudget) {
  testing_support::TempDir dir("methods_merge");
  fleet_test::CopyExample("city", dir);
  fleetplan::FleetSettings settings = fleet_test::CitySettings();
  settings.nit = 12;
  settings.nit_non = 12;
  settings.prn_sol = 0;
  auto city = fleet_test::ImportPlanProblem(dir, settings);
  ASSERT_TRUE(city);
  const int64_t live = fleetplan::TSolution::LiveCount();
  {
    auto merged = fleetplan::MergedRun(*city, false);
    platform::Srand(3);
    int count = 0;
    auto run = city->Optimize(false, count, nullptr);
    ASSERT_GT(count, 0);
    const float budget = city->Settings().max_time;
    const float elapsed = run->Single()->Elapsed();
    const int iterations = run->IterationsRun();
    EXPECT_EQ(iterations, 12);
    std::vector<const void*> originals(run->Single()->Points().begin(), run->Single()->Points().end());
    fleetplan::MergeResults(*city, false, *merged, std::move(run), count);
    EXPECT_EQ(city->Settings().max_time, budget - elapsed);
    EXPECT_EQ(merged->IterationsRun(), iterations);
    ASSERT_EQ(merged->Single()->PointCount(), count);
    for (const void* plan : merged->Single()->Points()) {
      EXPECT_EQ(std::find(originals.begin(), originals.end(), plan), originals.end()) << "a copy, not the run's plan";
    }
    EXPECT_EQ(fleetplan::TSolution::LiveCount(), live + count);

    // The budget spent: the next run stops after one iteration, and adds it.
    city->SetMaxTime(-1.0f);
    int more = 0;
    auto late = city->Optimize(false, more, nullptr);
    EXPECT_EQ(late->IterationsRun(), 1);
    fleetplan::MergeResults(*city, false, *merged, std::move(late), more);
    EXPECT_EQ(merged->IterationsRun(), iterations + 1);
  }
  EXPECT_EQ(fleetplan::TSolution::LiveCount(), live);
}

// meth 10 on a network without existing e-buses: no plan, no "solold.out".
TEST(FleetOldFleet, NoExistingEBusesWritesNoReport) {
  testing_support::TempDir dir("methods_no_old");
  auto tables = fleet_test::EvaluationTables(1000000, 10000, false);
  std::string& routes = tables["routes.txt"];
  routes.replace(routes.find("E1,E2\n1,1\n"), 10, "E1,E2\n0,0\n");
  tables.erase("croutes.txt");
  for (const auto& [name, content] : tables) dir.Write(name, content);
  auto problem = fleet_test::ImportPlanProblem(dir, fleet_test::CitySettings());
  ASSERT_TRUE(problem);
  EXPECT_EQ(fleetplan::SolveOld(*problem), 0);
  EXPECT_FALSE(dir.Exists("solold.out"));
  EXPECT_TRUE(problem->WrittenReport().empty());
}

// meth 5 runs the seeds itn to itk - 1; each run enumerates every combination of e-bus types
// over the routes of its seeded choice trimmed to the budgets, so its nit is their product.
TEST_F(FleetMethods, MultiStartSeedsAndEnumerations) {
  ASSERT_EQ(Run("meth=5\nitn=1\nitk=5\n"), 0);
  const std::string log = Log();
  testing_support::TempDir dir("methods_seeds");
  fleet_test::CopyExample("city", dir);
  fleetplan::FleetSettings settings = fleet_test::CitySettings();
  settings.meth = 5;
  auto city = fleet_test::ImportPlanProblem(dir, settings);
  ASSERT_TRUE(city);
  std::vector<int> expected;
  for (int seed = 1; seed < 5; ++seed) {
    fleetplan::TSolution choice(city.get());
    choice.GenerateSeeded(seed, 0);
    choice.TrimByBudget();
    ASSERT_GT(choice.n_routes_gen(), 0);
    expected.push_back(city->FormEnumeration(choice.ind_routes_gen()));
  }
  EXPECT_EQ(Matches(log, "\nntot=([0-9]+)\n"), expected);
  // The settings echo of each later run shows the nit that the run before took.
  const std::vector<int> nits = Matches(log, " nit=([0-9]+) nit_non=[0-9]+ meth=5 ");
  ASSERT_GE(nits.size(), expected.size());
  for (size_t k = 1; k < expected.size(); ++k) EXPECT_EQ(nits[k], expected[k - 1]) << k;
}

// A multi-start whose first route (R2, with old e-buses) needs more than the capital budget
// keeps that route alone (it may take the whole budget) and optimises it at every seed; with
// 1000 for capital costs no plan is feasible, and every plan is deleted.
TEST_F(FleetMethods, MultiStartKeepsAFirstRouteThatExceedsTheBudgets) {
  testing_support::TempDir dir("methods_budget");
  fleet_test::CopyExample("city", dir);
  fleetplan::FleetSettings settings = fleet_test::CitySettings();
  settings.meth = 5;
  settings.itn = 0;
  settings.itk = 3;
  settings.nit = 5;
  settings.nit_non = 5;
  auto city = fleet_test::ImportPlanProblem(dir, settings);
  ASSERT_TRUE(city);
  fleetplan::ProblemParams params = city->Params();
  params.ucc = 1000;
  city->SetParams(params);
  for (int32_t seed = 0; seed < settings.itk; ++seed) {
    fleetplan::TSolution choice(city.get());
    choice.GenerateSeeded(seed, 0);
    ASSERT_GT(choice.n_routes_gen(), 1);
    const int32_t first = choice.ind_routes_gen()[0];
    ASSERT_TRUE(city->Routes()[static_cast<size_t>(first)]->HasOld());
    choice.TrimByBudget();
    EXPECT_EQ(choice.ind_routes_gen(), std::vector<int32_t>{first}) << "seed " << seed;
  }
  const int64_t live = fleetplan::TSolution::LiveCount();
  EXPECT_EQ(fleetplan::MultiStart(*city, false), 0);
  EXPECT_GT(city->State().enumerationTotal, 0);
  EXPECT_EQ(fleetplan::TSolution::LiveCount(), live);
}

// Every plan that the combined methods create, copy and merge is deleted exactly once (the
// sanitizer build catches a second deletion).
TEST_F(FleetMethods, CombinedMethodsDeleteEveryPlanOnce) {
  testing_support::TempDir dir("methods_live");
  fleet_test::CopyExample("city", dir);
  LongIntervals(dir.str());
  fleetplan::FleetSettings settings = fleet_test::CitySettings();
  settings.nit = 10;
  settings.nit_non = 10;
  settings.itk = 3;
  settings.prn_sol = 0;
  auto city = fleet_test::ImportPlanProblem(dir, settings);
  ASSERT_TRUE(city);
  const int64_t live = fleetplan::TSolution::LiveCount();
  for (bool pareto : {false, true}) {
    SCOPED_TRACE(pareto);
    platform::Srand(5);
    city->SetMethod(5);
    EXPECT_GT(fleetplan::MultiStart(*city, pareto), 0);
    EXPECT_EQ(fleetplan::TSolution::LiveCount(), live);
    city->SetMethod(0);
    EXPECT_GT(fleetplan::SolveModes(*city, pareto, 7), 0);
    EXPECT_EQ(fleetplan::TSolution::LiveCount(), live);
  }
  EXPECT_EQ(city->Point().optIter, nullptr);
  EXPECT_EQ(city->Point().mOptIter, nullptr);
}

}  // namespace
