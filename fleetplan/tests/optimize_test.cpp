// The whole capability on examples/city: validity, the bus bound, and Optimize single
// objective and Pareto; every held plan is judged exactly as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fleetplan/search/candidates.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/plan_fixture.h"
#include "platform/random.h"

namespace {

using fleetplan::TSolution;

// The plan's own arrays give its link cost, exactly m links at each node station with new
// stations and no old ones, and the objectives it holds.
void ExpectSelfConsistent(const TSolution& plan) {
  // Out-parameters of CheckTransformers, whose sum must equal the link cost the plan holds, so a
  // held cost that drifted from the plan's own link and station arrays fails the next check.
  float transformerCost = 0, connectionCost = 0;
  EXPECT_TRUE(plan.CheckTransformers(plan.L_jt(), plan.BN_jc(), transformerCost, connectionCost));
  EXPECT_EQ(plan.GetLinkCost(), transformerCost + connectionCost);
  const fleetplan::TProblem& problem = *plan.Problem();
  const int types = plan.StationTypes();
  const int transformers = plan.TransformerCount();
  for (int j = 0; j < plan.NodeStationCount(); ++j) {
    bool loaded = false;
    // BN_jc is laid out by node station, then station type, at index j * types + c; with 2 types,
    // node station 1 starts at index 2. The station counts as loaded if any of its entries is
    // positive.
    for (int c = 0; c < types; ++c) loaded = loaded || plan.BN_jc()[static_cast<size_t>(j * types + c)] > 0;
    int links = 0;
    // L_jt is laid out the same way by transformer, and only positive entries count, so each
    // linked transformer adds one link whatever its value.
    for (int t = 0; t < transformers; ++t) links += plan.L_jt()[static_cast<size_t>(j * transformers + t)] > 0;
    // A loaded node station without old stations needs exactly m links. One with old stations gets
    // none even when loaded, and an unloaded one gets none either.
    if (loaded && !problem.NodeStations()[static_cast<size_t>(j)]->HasOld())
      EXPECT_EQ(links, problem.Params().m) << "node station " << j;
    else
      EXPECT_EQ(links, 0) << "node station " << j;
  }
}

TEST(Optimize, CityValidityAndBusBound) {
  testing_support::TempDir dir("optimize_valid");
  auto problem = fleet_test::ImportCity(dir);
  ASSERT_TRUE(problem);
  EXPECT_TRUE(problem->IsValidData(nullptr));
  // E9: 15,000,000 / 420,000 = 35 by capital, 2,000,000 / 36,000 = 55 by operating cost.
  EXPECT_EQ(problem->FormMaxBuses(), 35);
  // FormMaxBuses also records its answer in the problem's state, and the two must agree.
  EXPECT_EQ(problem->State().largestBusCount, 35);
}

// The validity test into a file of the data directory: one line per route without a valid
// e-bus type, the file made anew; its answer as without a file, also when the file cannot
// be made.
TEST(Optimize, ValidityIntoAFile) {
  // Each case rewrites some route header lines of the plan network, then compares the validity
  // answer with and without a file.
  struct Case {
    const char* name;
    std::vector<std::string> bounds;  // route header lines with the interval bound to use
    bool valid;
    std::string lines;
  };
  const Case cases[] = {
      {"R2 alone without a type", {}, true, "!!!! No bus is valid for route <Line two>\n"},
      {"no route with a type",
       {"Line one,R1,1,0.5\n", "Line three,R3,1.2,0.5\n", "Line four,R4,0.9,0.5\n"},
       false,
       "!!!! No bus is valid for route <Line one>\n!!!! No bus is valid for route <Line two>\n"
       "!!!! No bus is valid for route <Line three>\n!!!! No bus is valid for route <Line four>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir("optimize_valid_file");
    auto tables = fleet_test::PlanNetworkTables();
    for (const std::string& header : c.bounds) {
      // The head is the header up to and including its last comma, so "Line one,R1,1,0.5" is found
      // as "Line one,R1,1," whatever bound the table had.
      const std::string head = header.substr(0, header.rfind(',') + 1);
      const size_t at = tables["routes.txt"].find(head);
      ASSERT_NE(at, std::string::npos) << head;
      // Replaces the whole found line, newline included, with the header that carries the new
      // bound.
      tables["routes.txt"].replace(at, tables["routes.txt"].find('\n', at) + 1 - at, header);
    }
    for (const auto& [name, content] : tables) dir.Write(name, content);
    fleetplan::TProblem problem(dir.str(), 2, fleet_test::CitySettings());
    ASSERT_EQ(problem.Import(','), 0) << problem.ErrorMessage();
    // Older text is written first, so the comparison below shows the file is made anew rather than
    // appended to.
    dir.Write("valid.out", "an older text\n");
    EXPECT_EQ(problem.IsValidDataToFile("valid.out"), c.valid);
    EXPECT_EQ(dir.Read("valid.out"), c.lines);
    EXPECT_EQ(problem.IsValidData(nullptr), c.valid);
    // A name that cannot be a file: the same answer, nothing written.
    std::filesystem::create_directories(dir.File("taken.out"));
    EXPECT_EQ(problem.IsValidDataToFile("taken.out"), c.valid);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.out")));
  }
}

TEST(Optimize, CitySingleObjectiveHoldsFeasiblePlansWithTheirScores) {
  testing_support::TempDir dir("optimize_single");
  auto problem = fleet_test::ImportCity(dir);
  ASSERT_TRUE(problem);
  // A fixed seed makes the run repeatable.
  platform::Srand(7);
  int result = 0;
  auto run = problem->Optimize(false, result);
  ASSERT_TRUE(run && run->Single());
  EXPECT_GE(result, 1);
  const common::OptIter& iteration = *run->Single();
  ASSERT_GE(iteration.PointCount(), 1);
  const auto& params = problem->Params();
  for (void* held : iteration.Points()) {
    const auto& plan = *static_cast<const TSolution*>(held);
    float objectives[4];
    ASSERT_TRUE(plan.CalcObjectives(4, objectives));
    EXPECT_LE(objectives[1], params.ucc);
    EXPECT_LE(objectives[2], params.uoc);
    EXPECT_NE(objectives[0], 0);
    // Every held plan scores the best value: objective 0 plus half the sum of the capital and
    // operating costs over their bounds. For objective 0 of 10 with both costs at half their
    // bound, that is 10 + 0.5 * (0.5 + 0.5) = 10.5.
    EXPECT_EQ(iteration.BestValue(),
              objectives[0] + 0.5f * (objectives[1] / params.ucc + objectives[2] / params.uoc));
    ExpectSelfConsistent(plan);
  }
  // The problem points at the run's iteration only while the run lives; destroying the run clears
  // that pointer.
  EXPECT_EQ(problem->Point().optIter, run->Single());
  run.reset();
  EXPECT_EQ(problem->Point().optIter, nullptr);
}

TEST(Optimize, CityParetoHoldsFeasiblePlansWithTheirObjectiveRows) {
  testing_support::TempDir dir("optimize_pareto");
  auto settings = fleet_test::CitySettings();
  settings.nit = 10;
  settings.nit_non = 10;
  auto problem = fleet_test::ImportCity(dir, settings);
  ASSERT_TRUE(problem);
  platform::Srand(11);
  int result = 0;
  auto run = problem->Optimize(true, result);
  ASSERT_TRUE(run && run->Pareto());
  EXPECT_EQ(result, 1);
  const common::MOptIter& set = *run->Pareto();
  ASSERT_GE(set.SetCount(), 1);
  // Slots may be empty, so all SetSize slots are walked and unoccupied ones are skipped.
  for (int slot = 0; slot < set.SetSize(); ++slot) {
    if (!set.Occupied(slot)) continue;
    const auto& plan = *static_cast<const TSolution*>(set.Candidate(slot));
    float objectives[4];
    ASSERT_TRUE(plan.CalcObjectives(4, objectives));
    const auto row = set.Objectives(slot);
    EXPECT_EQ(row[0], -objectives[0]);  // the value is held in minimisation form
    EXPECT_EQ(row[1], objectives[1]);
    EXPECT_EQ(row[2], objectives[2]);
    EXPECT_EQ(row[3], objectives[3]);
    ExpectSelfConsistent(plan);
  }
}

TEST(Optimize, SolvedCandidatesAreJudgedFromTheirOwnArrays) {
  // The same checks hold whether the subproblem search keeps no points, one, or many.
  for (int npSub : {0, 1, 10}) {
    testing_support::TempDir dir("optimize_solve");
    auto settings = fleet_test::CitySettings();
    settings.np_sub = npSub;  // the single-objective search always keeps its best point
    auto problem = fleet_test::ImportCity(dir, settings);
    ASSERT_TRUE(problem);
    const auto& params = problem->Params();
    int solved = 0;
    for (int seed = 0; seed < 20; ++seed) {
      auto plan = std::make_unique<TSolution>(problem.get());
      // Seeds whose generation fails are skipped; the check after the loop still demands at least
      // one solved candidate for each np_sub.
      if (!plan->Generate(seed)) continue;
      float value = 0;
      int produced = 0;
      // A null return means no plan was kept. Otherwise the reported value must equal the score
      // recomputed from the plan's own objectives, with exactly one plan produced.
      TSolution* kept = fleetplan::SolveCandidate(plan.get(), false, &value, &produced);
      if (!kept) continue;
      ++solved;
      float objectives[3];
      ASSERT_TRUE(plan->CalcObjectives(3, objectives));
      EXPECT_EQ(value, fleetplan::PlanScore(objectives, params.ucc, params.uoc));
      EXPECT_EQ(produced, 1);
      ExpectSelfConsistent(*plan);
    }
    EXPECT_GT(solved, 0) << "np_sub " << npSub;
  }
}

TEST(Optimize, SubproblemBoxStaysOrdered) {
  testing_support::TempDir dir("optimize_box");
  auto problem = fleet_test::ImportCity(dir);
  ASSERT_TRUE(problem);
  for (int seed = 0; seed < 40; ++seed) {
    TSolution plan(problem.get());
    if (!plan.Generate(seed)) continue;
    fleetplan::TSubProblem subproblem(plan);
    // Each of the subproblem's dimensions must have its lower bound at or below its upper bound.
    for (int k = 0; k < subproblem.Dimension(); ++k)
      EXPECT_LE(subproblem.LowerBounds()[static_cast<size_t>(k)], subproblem.UpperBounds()[static_cast<size_t>(k)]);
  }
}

TEST(Optimize, EnumerationTotalIsClampedTo32Bits) {
  // Forty factors of 3 give 3^40, far beyond a 32-bit int, so the product is expected to stop at
  // INT32_MAX.
  const std::vector<int> choices(40, 3);
  int total = 0;
  fleetplan::Product(40, total, choices.data());
  EXPECT_EQ(total, std::numeric_limits<int32_t>::max());
  // Total is overwritten rather than multiplied into its previous value: 2 * 3 * 1 gives 6 even
  // though it held INT32_MAX.
  fleetplan::Product(3, total, std::vector<int>{2, 3, 1}.data());
  EXPECT_EQ(total, 6);
  // With no factors the product is the empty product, 1, even with a null array.
  fleetplan::Product(0, total, nullptr);
  EXPECT_EQ(total, 1);
}

}  // namespace
