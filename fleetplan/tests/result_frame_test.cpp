// The frame of the result files around outer iterations that hold a chosen set of plans: one
// or three best plans, one or three Pareto plans, on the hand-computed network of
// evaluation_network.h (route R, plans of its existing fleet evaluated at chosen numbers).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "common/optim/pareto.h"
#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/result_files.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/evaluated_plan.h"

namespace {

using fleetplan::TSolution;

// Number of occurrences of `part` in `text`.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// True when the parts stand in `text` in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    at = text.find(part, at);
    if (at == std::string::npos) return false;
    at += part.size();
  }
  return true;
}

// The numbers of route R's pairs (E1, E2) of the three plans, with their objectives (value,
// capital cost, operating cost, power) and paper costs row.
struct PlanRow {
  std::vector<float> numbers;
  float objectives[4];
  std::string costs;
};
const PlanRow kPlans[] = {
    {{2, 1}, {180, 417000, 6600, 400}, "R & 180 & 417000 & 6600 \\\\ \\hline\n\nDeviation: ucc=42% uoc=66%\n"},
    {{4, 0}, {200, 401000, 8010, 100}, "R & 200 & 401000 & 8010 \\\\ \\hline\n\nDeviation: ucc=40% uoc=80%\n"},
    {{0, 3}, {240, 517000, 7600, 400}, "R & 240 & 517000 & 7600 \\\\ \\hline\n\nDeviation: ucc=52% uoc=76%\n"},
};

class ResultFrame : public ::testing::Test {
 protected:
  void Open(int prnSol, int novSub = 1) {
    Close();
    for (const auto& [name, content] : fleet_test::EvaluationTables(1000000, 10000, false)) dir_.Write(name, content);
    auto settings = fleet_test::CitySettings();
    settings.nov_sub = novSub;
    settings.prn_sol = prnSol;
    problem_ = fleet_test::ImportPlanProblem(dir_, settings);
    ASSERT_TRUE(problem_);
    base_ = std::make_unique<TSolution>(problem_.get());
    float objectives[4];
    base_->FromOld(objectives);
  }

  // A copy of the plan evaluated at the numbers (taken as they are: nov_sub 0 rounds none).
  TSolution* Evaluated(const PlanRow& row) {
    const int novSub = problem_->Settings().nov_sub;
    problem_->SetNovSub(0);
    fleetplan::TSubProblem subproblem(*base_);
    std::vector<float> x = row.numbers;
    float objectives[4];
    EXPECT_TRUE(fleetplan::SubProblemObjective(subproblem, x.data(), static_cast<int>(x.size()), objectives, 4));
    for (int f = 0; f < 4; ++f) EXPECT_EQ(objectives[f], row.objectives[f]) << f;
    problem_->SetNovSub(novSub);
    return new TSolution(base_.get());
  }

  // Best plans of one score, in the order given.
  std::unique_ptr<fleetplan::TOuterRun> BestPlans(size_t count, float score) {
    auto iteration = std::make_unique<common::OptIter>(1, 1, 50, &problem_->Point(), -100000.0f, 600.0f,
                                                       fleetplan::DeleteCandidate, 1, 600.0f, true, nullptr);
    iteration->SetMinimize(false);
    for (size_t i = 0; i < count; ++i) EXPECT_TRUE(iteration->AddPoint(Evaluated(kPlans[i]), score));
    return std::make_unique<fleetplan::TOuterRun>(problem_->Point(), std::move(iteration));
  }

  std::unique_ptr<fleetplan::TOuterRun> ParetoPlans(size_t count) {
    auto set = std::make_unique<common::MOptIter>(4, 1, 1, 50, &problem_->Point(), 100000.0f, 600.0f,
                                                  fleetplan::DeleteCandidate, nullptr, 0, 1, 0, 1800.0f, true);
    const int flags[4] = {0, 1, 1, 1};
    EXPECT_TRUE(set->SetObjectiveFlags(flags));
    for (size_t i = 0; i < count; ++i)
      EXPECT_TRUE(set->AddPoint(Evaluated(kPlans[i]), kPlans[i].objectives, common::ParetoCompareCallback,
                                common::RandomPickFlagged));
    return std::make_unique<fleetplan::TOuterRun>(problem_->Point(), std::move(set));
  }

  // The result files of the run, with the debug log open.
  void Output(const fleetplan::TOuterRun& run, bool pareto, int count) {
    const common::DebugLogScope log(true, dir_.File("debug_fpl.out"));
    fleetplan::OutputResults(*problem_, run, pareto, count);
  }

  // The plans before their problem; the data directory emptied of results.
  void Close() {
    base_.reset();
    problem_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() != ".txt") std::filesystem::remove(entry.path());
  }

  nlohmann::json Json(const std::string& name) const {
    const std::string text = dir_.Read(name);
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    return nlohmann::json::parse(text, nullptr, false);
  }

  testing_support::TempDir dir_{"result_frame"};
  std::unique_ptr<fleetplan::TProblem> problem_;
  std::unique_ptr<TSolution> base_;
};

TEST_F(ResultFrame, BestPlans) {
  for (const size_t n : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(n);
    Open(1 | 8 | 16);
    Output(*BestPlans(n, 240.75f), false, static_cast<int>(n));
    const std::string text = dir_.Read("solution.out");
    const std::string dir = problem_->DataDir();

    // One plan: "Solution " alone and no count; three: the count and numbered headers.
    std::vector<std::string> headers;
    if (n == 1) {
      headers = {"\nSolution \n\nValue=180"};
    } else {
      headers = {"\nSolution 1\n\nValue=180", "\nSolution 2\n\nValue=200", "\nSolution 3\n\nValue=240"};
    }
    EXPECT_EQ(Count(text, "\nSolution"), n);
    EXPECT_TRUE(InOrder(text, headers)) << text;
    const std::string count = n > 1 ? "Number of optimal points=3\n" : "";
    EXPECT_TRUE(std::regex_search(text, std::regex("^Input data from <[^>]*>\nBest value=240\n\nm=2 [^]*\n"
                                                   "typ_calc=0 [^\n]*\n\n" +
                                                   count + "\nAt first routes")))
        << text;
    EXPECT_EQ(Count(text, "Number of optimal points"), n > 1 ? 1u : 0u);
    EXPECT_TRUE(std::regex_search(text, std::regex("\nNumber of real iterations=0\nTime solution=0 sec\n$"))) << text;

    // The JSON file: one object per plan, in order.
    const nlohmann::json json = Json("solution.json");
    ASSERT_EQ(json["Solutions"].size(), n);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(json["Solutions"][i]["CR"]["V"], kPlans[i].objectives[0]) << i;

    // One ".sol" file per plan, numbered from 0, with the plan's numbers on its seventh line.
    for (size_t i = 0; i < n; ++i) {
      const std::string sol = dir_.Read("sol_" + std::to_string(i) + ".sol");
      size_t at = 0;
      for (int line = 0; line < 6; ++line) at = sol.find('\n', at) + 1;
      EXPECT_EQ(sol.substr(at, sol.find('\n', at) - at),
                kPlans[i].numbers[0] == 0 ? "0 3 " : kPlans[i].numbers[0] == 2 ? "2 1 " : "4 0 ")
          << sol;
    }
    EXPECT_FALSE(dir_.Exists("sol_" + std::to_string(n) + ".sol"));

    // The paper file: the frame, every plan's costs, then every plan's rows.
    const std::string paper = dir_.Read("paper.out");
    EXPECT_EQ(paper.rfind("Input data from <" + dir + ">\nBest value=240\n\nm=2 ", 0), 0u) << paper;
    std::vector<std::string> parts;
    for (size_t i = 0; i < n; ++i) parts.push_back(kPlans[i].costs);
    for (size_t i = 0; i < n; ++i) parts.push_back("\nSolution\n\nND. DC & Old: 1");
    parts.push_back("\nNumber of real iterations=0\nTime solution=0 sec\n");
    EXPECT_TRUE(InOrder(paper, parts)) << paper;
    EXPECT_EQ(Count(paper, "\nSolution\n"), n);

    // The debug log holds the report once more, and the summary only from the file's write:
    // the report written into the log itself carries none.
    const std::string log = dir_.Read("debug_fpl.out");
    EXPECT_EQ(Count(log, "Best value=240\nNumber of optimal points=" + std::to_string(n) + "\n"), 1u) << log;
    EXPECT_EQ(Count(log, "Solutions are in <"), 1u) << log;
    EXPECT_NE(log.find("Solutions are in <" + dir + "solution.out>\n"), std::string::npos) << log;
    EXPECT_NE(log.find(text.substr(text.find("\nSolution"))), std::string::npos);
    EXPECT_NE(log.find("Input data from <" + dir + ">\nBest value=240\n\n"), std::string::npos) << log;
  }
}

TEST_F(ResultFrame, ParetoPlans) {
  for (const size_t n : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(n);
    Open(1 | 8 | 16, 2);
    auto run = ParetoPlans(n);
    Output(*run, true, 1);
    EXPECT_FALSE(dir_.Exists("solution.out"));
    const std::string text = dir_.Read("pareto_2.out");
    EXPECT_EQ(Count(text, n > 1 ? "\nSolution " : "\nSolution\n"), n) << text;
    EXPECT_EQ(Count(text, "3 Number of Pareto points\n"), n > 1 ? 1u : 0u) << text;
    const nlohmann::json json = Json("pareto_2.json");
    ASSERT_EQ(json["Solutions"].size(), n);

    // Per occupied slot: the plan's ".sol" file, its paper row with the value negated (as the
    // set holds it) and its JSON object, in slot order.
    const common::MOptIter& set = *run->Pareto();
    std::vector<std::string> rows;
    size_t written = 0;
    for (int slot = 0; slot < set.SetSize(); ++slot) {
      if (!set.Occupied(slot)) continue;
      const float value = set.Objectives(slot)[0];
      EXPECT_EQ(json["Solutions"][written]["CR"]["V"], -value);
      EXPECT_TRUE(dir_.Exists("sol_" + std::to_string(slot) + ".sol")) << slot;
      for (const PlanRow& plan : kPlans) {
        if (plan.objectives[0] != -value) continue;
        rows.push_back(common::Sprintf("R & %.0f & %.0f & %.0f & %.0f \\\\ \\hline\n", -plan.objectives[0],
                                       plan.objectives[1], plan.objectives[2], plan.objectives[3]));
      }
      ++written;
    }
    ASSERT_EQ(written, n);
    const std::string paper = dir_.Read("paper_2.out");
    std::string expectedRows;
    for (const std::string& row : rows) expectedRows += row;
    EXPECT_EQ(paper.substr(0, expectedRows.size()), expectedRows) << paper;
    EXPECT_EQ(paper.substr(expectedRows.size(), 12), "\nSolution\n\nN") << paper;
    EXPECT_EQ(Count(paper, "\nSolution\n"), n);
    run.reset();
  }
}

// An e-bus type that charges nowhere on its route: its charging list is empty, in the JSON
// object ("Nbc_r": []) as in the text report.
TEST(ResultFrameJson, EBusWithoutChargingStop) {
  testing_support::TempDir dir("result_frame_no_stop");
  auto tables = fleet_test::EvaluationTables(1000000, 10000, false);
  // E1's old e-buses have no station on the route.
  tables["croutes.txt"] = "//old stations\nR\n-1,-1,-1\n-1,PG,PG\n";
  fleet_test::EvaluatedPlan e(dir, tables, 3, {2, 1});
  ASSERT_TRUE(e.plan);
  const std::string text = fleet_test::Written([&](std::FILE* f) {
    std::fputs("{\n", f);
    e.plan->PrintJson(f);
    std::fputs("}\n", f);
  });
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  const nlohmann::json json = nlohmann::json::parse(text);
  const auto& charging = json["X"]["R_X"][0]["CH"];
  ASSERT_EQ(charging.size(), 2u) << text;
  EXPECT_EQ(charging[0]["b"], "E1");
  EXPECT_EQ(charging[0]["Nbc_r"], nlohmann::json::array());
  EXPECT_EQ(charging[1]["b"], "E2");
  EXPECT_EQ(charging[1]["Nbc_r"].size(), 2u);
  EXPECT_NE(text.find("\"Nbc_r\":[]}"), std::string::npos) << text;
}

}  // namespace
