// The debug listings of a plan and of the transformers, as text, on the hand-computed
// network of evaluation_network.h: the plan of the old fleet evaluated at (2, 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/evaluation_network.h"

namespace {

using fleetplan::TSolution;

// What `print` writes into a file; addresses ("=0x...") become "=P".
template <class Print>
std::string Captured(Print&& print) {
  std::FILE* file = std::tmpfile();
  print(file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return std::regex_replace(text, std::regex("=(0x[0-9a-f]+|\\(nil\\))"), "=P");
}

struct ListedPlan {
  testing_support::TempDir dir{"debug_listings"};
  std::unique_ptr<fleetplan::TProblem> problem;
  std::unique_ptr<TSolution> plan;

  ListedPlan() {
    for (const auto& [name, content] : fleet_test::EvaluationTables(1000000, 10000, false)) dir.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.nov_sub = 0;
    problem = fleet_test::ImportPlanProblem(dir, settings);
    if (!problem) return;
    plan = std::make_unique<TSolution>(problem.get());
    float objectives[4];
    plan->FromOld(objectives);
    fleetplan::TSubProblem subproblem(*plan);
    float x[2] = {2, 1};
    fleetplan::SubProblemObjective(subproblem, x, 2, objectives, 4);
  }
};

TEST(DebugListings, PlanArrays) {
  ListedPlan listed;
  ASSERT_TRUE(listed.plan);
  const TSolution& plan = *listed.plan;
  EXPECT_EQ(Captured([&](std::FILE* f) { plan.PrintArrays(f, "Arrays"); }),
            "Arrays\n"
            "TSolution=P PrintArrays n_routes_gen=1 n_v_st_gen=0 n_var_sub=2 n_r_b_st=6\n"
            "ind_r_rb\n0 0 \nind_b_rb\n0 1 \nn_r_b\n2 \n"
            "\nRoute <R>\nPossible e-buses\n<E1>\n<E2>\n"
            "NV_rb\n2 1 \n"
            "TC_rb\n0 -1 -1 -1 1 1 \n"
            "CT_rb\n120 0 0 0 6 8 \n"
            "T_rb\n160 51 \n");
  EXPECT_EQ(Captured([&](std::FILE* f) { plan.PrintPossible(f, "Possible"); }),
            "Possible\n\nRoute <R>\nPossible e-buses\n<E1>\n<E2>\n");
  // A stored result: BN_jc rows per node station, L_jt rows per node station.
  EXPECT_EQ(Captured([&](std::FILE* f) { plan.PrintSubResults(f, plan.BN_jc(), plan.L_jt(), plan.NV_rb(), "Sub"); }),
            "Sub\n"
            "TSolution=P BN_jc_sol=P L_jt_sol=P NV_rb_sol=P\n"
            "BN_jc_sol\n0 0 \n0 1 \n0 1 \n"
            "L_jt_sol\n0 0 \n1 1 \n1 1 \n"
            "NV_rb_sol\n2 1 \n"
            "ind_r_rb\n0 0 \nind_b_rb\n0 1 \n");
}

// A stored result slot of the subproblem: its stations, its links and, third, its traffic
// intervals (one per generated route, not one per pair), each array as long as it is.
TEST(DebugListings, SubproblemResultSlot) {
  testing_support::TempDir dir("debug_listings_slot");
  for (const auto& [name, content] : fleet_test::EvaluationTables(1000000, 10000, true)) dir.Write(name, content);
  auto settings = fleet_test::CitySettings();
  settings.nov_sub = 0;
  settings.np_sub = 2;
  auto problem = fleet_test::ImportPlanProblem(dir, settings);
  ASSERT_TRUE(problem);
  TSolution plan(problem.get());
  float objectives[4];
  plan.FromOld(objectives);
  ASSERT_EQ(plan.n_routes_gen(), 2);
  ASSERT_EQ(plan.n_var_sub(), 3);
  fleetplan::TSubProblem subproblem(plan);
  subproblem.AllocResults();
  float x[3] = {2, 1, 1};
  ASSERT_TRUE(fleetplan::SubProblemObjective(subproblem, x, 3, objectives, 4));
  subproblem.StoreResult(0);
  const std::vector<float> ate = plan.ATE_r();
  ASSERT_EQ(ate.size(), 2u);
  // Intervals that cannot be mistaken for the numbers 2 1 1.
  EXPECT_GT(ate[0], 2.0f);
  EXPECT_GT(ate[1], 2.0f);
  // The depot's load (1 + 2 + 1 + 1) x 120 / 480 = 1.25 needs one more station beside its old one.
  const std::string stations = "BN_jc_sub\n1 0 \n0 1 \n0 1 \n";
  const std::string links = "L_jt_sub\n0 0 \n1 1 \n1 1 \n";
  EXPECT_EQ(Captured([&](std::FILE* f) { subproblem.PrintResults(f, 0); }),
            stations + links + "NV_rb_sub\n" + common::Sprintf("%g %g \n", static_cast<double>(ate[0]),
                                                                    static_cast<double>(ate[1])));
  EXPECT_EQ(subproblem.GetL(0), plan.L_jt());
  // A slot never stored holds zeros; a slot outside the block prints nothing.
  EXPECT_EQ(Captured([&](std::FILE* f) { subproblem.PrintResults(f, 1); }),
            "BN_jc_sub\n0 0 \n0 0 \n0 0 \nL_jt_sub\n0 0 \n0 0 \n0 0 \nNV_rb_sub\n0 0 \n");
  EXPECT_EQ(Captured([&](std::FILE* f) { subproblem.PrintResults(f, 2); }), "");
}

// With the cost details (prn_sol bit 1) the text report leaves its three cost formulas in the
// debug log, term by term in report order, and their sums; not when it is written into the
// debug log itself.
TEST(DebugListings, CostFormulasOfTheReport) {
  ListedPlan listed;
  ASSERT_TRUE(listed.plan);
  const std::string log = listed.dir.File("formulas.log");
  {
    common::DebugLogScope scope(true, log);
    const std::string report = Captured([&](std::FILE* f) { listed.plan->Print(f, nullptr, {}, false); });
    EXPECT_NE(report.find("\nCapital cost=417000"), std::string::npos) << report;
    EXPECT_NE(report.find("\nOperating cost=6600"), std::string::npos) << report;
  }
  EXPECT_EQ(listed.dir.Read("formulas.log"),
            "<200000+150000+5000+1000+1500+5000+2000+2500+50000>\n"
            "<50+50>\n"
            "<4000+2500>\n"
            "cst1=417000      cst2+cst3=6600       \n");
  {
    common::DebugLogScope scope(true, log);
    listed.plan->Print(common::DebugLog(), nullptr, {}, false);
  }
  const std::string own = listed.dir.Read("formulas.log");
  EXPECT_NE(own.find("\nTransformer power demand\n"), std::string::npos) << own;
  EXPECT_EQ(own.find("cst1="), std::string::npos) << own;
}

// The text of a candidate in the Pareto listing keeps whole lines within the size given.
TEST(DebugListings, CandidateText) {
  ListedPlan listed;
  ASSERT_TRUE(listed.plan);
  const std::string whole = "Candidate\nind_r_rb\n0 0 \nind_b_rb\n0 1 \nn_r_b\n2 \nNV_rb\n2 1 \n";
  struct Case {
    int size;
    std::string text;
  };
  const Case cases[] = {{1000, whole},
                        {static_cast<int>(whole.size()) + 1, whole},
                        {30, "Candidate\nind_r_rb\n0 0 \n"},
                        {0, ""}};
  for (const Case& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(listed.plan->ArraysToText(text, c.size, "Candidate"), static_cast<int>(c.text.size())) << c.size;
    EXPECT_EQ(text, c.text) << c.size;
  }
}

// The generated route list goes into the debug log, and only while it is open.
TEST(DebugListings, GeneratedRoutes) {
  ListedPlan listed;
  ASSERT_TRUE(listed.plan);
  const TSolution& plan = *listed.plan;
  EXPECT_EQ(Captured([&](std::FILE* f) { plan.PrintGen(f, "Gen"); }), "Gen\nTSolution::PrintGen n_routes_gen=1\n");
  const std::string log = listed.dir.File("debug.log");
  {
    common::DebugLogScope scope(true, log);
    EXPECT_EQ(Captured([&](std::FILE* f) { plan.PrintGen(f); }), "TSolution::PrintGen n_routes_gen=1\n");
  }
  EXPECT_EQ(listed.dir.Read("debug.log"), "ind_routes_gen\n0 \nind_rb\n1 1 \n");
}

TEST(DebugListings, Transformers) {
  ListedPlan listed;
  ASSERT_TRUE(listed.problem);
  EXPECT_EQ(Captured([&](std::FILE* f) { listed.problem->PrintTransformers(f, "Transformers"); }),
            "Transformers\n"
            "Loaded old=1 po=1000 cc=0 nlink=2 poo=300\n"
            "Terminal one 1000\n"
            "Terminal two 2000\n"
            "New old=0 po=1000 cc=50000 nlink=2 poo=0\n"
            "Terminal one 1500\n"
            "Terminal two 2500\n");
}

}  // namespace
