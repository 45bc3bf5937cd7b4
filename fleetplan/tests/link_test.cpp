// The rules of the station-to-transformer link as one table of cases, on the evaluation
// network (node stations ND with an old station, NT1 and NT2 without; TA loaded, TB new).
#include <gtest/gtest.h>

#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem_link.h"
#include "fleetplan/tests/evaluation_network.h"
#include "platform/random.h"

namespace {

using fleetplan::TSolution;

// Two idle transformers of equal cost for NT1, and TA unable to carry its load.
constexpr const char* kTwins =
    "// transformers\nSmall,TA,100,0,50\nNT1,NT2\n1000,2000\n"
    "Twin one,TB,1000,50000,0\nNT1,NT2\n1500,2500\nTwin two,TC,1000,50000,0\nNT1,NT2\n1500,2500\n";

struct LinkCase {
  const char* name;
  int m;
  std::vector<float> stations;  // BN_jc: (DC, PG) at ND, NT1, NT2
  const char* transformers;     // "transf.txt", or null for the network's own
  bool linked;
  float cost;
  std::vector<int32_t> links;   // L_jt: (first transformer, second) at ND, NT1, NT2
};

std::unique_ptr<fleetplan::TProblem> Import(const testing_support::TempDir& dir, const LinkCase& c,
                                            int rounds) {
  auto tables = fleet_test::EvaluationTables(1000000, 10000, false);
  if (c.transformers) tables["transf.txt"] = c.transformers;
  tables["probl.txt"] = "//m\n" + std::to_string(c.m) + ",1000000,10000,12,1\n";
  for (const auto& [name, content] : tables) dir.Write(name, content);
  auto settings = fleet_test::CitySettings();
  settings.nith_link = rounds;
  return fleet_test::ImportPlanProblem(dir, settings);
}

// Links the case's stations with `rounds` rounds from the seed.
std::pair<bool, TSolution*> Link(fleetplan::TProblem& problem, const LinkCase& c, uint32_t seed) {
  auto* plan = new TSolution(&problem);
  float objectives[4];
  plan->FromOld(objectives);
  plan->SetBN(c.stations);
  fleetplan::TLinkWork work(*plan);
  platform::Srand(seed);
  const bool linked = fleetplan::TSubProblemLink(*plan, work).Run();
  return {linked, plan};
}

TEST(Link, Rules) {
  const LinkCase cases[] = {
      // 4 pantographs at NT1 draw 800: only TB (1000 spare) can carry them, m is 2.
      {"m 2 with one able transformer fails", 2, {0, 0, 0, 4, 0, 0}, nullptr, false, 0, {0, 0, 0, 0, 0, 0}},
      {"a node station with old stations gets no load", 2, {3, 0, 0, 0, 0, 0}, nullptr, true, 0, {0, 0, 0, 0, 0, 0}},
      {"an already loaded transformer is preferred", 1, {0, 0, 0, 1, 0, 1}, nullptr, true, 3000, {0, 0, 1, 0, 1, 0}},
      {"building cost counts once per round", 2, {0, 0, 0, 1, 0, 1}, nullptr, true, 57000, {0, 0, 1, 1, 1, 1}},
      {"no load: cost 0 and no links", 2, {0, 0, 0, 0, 0, 0}, nullptr, true, 0, {0, 0, 0, 0, 0, 0}},
      {"twins", 1, {0, 0, 0, 1, 0, 0}, kTwins, true, 51500, {}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      testing_support::TempDir dir("link");
      auto problem = Import(dir, c, 1);
      ASSERT_TRUE(problem);
      auto [linked, plan] = Link(*problem, c, seed);
      std::unique_ptr<TSolution> owned(plan);
      EXPECT_EQ(linked, c.linked);
      if (!linked) continue;
      EXPECT_EQ(plan->GetLinkCost(), c.cost);
      if (!c.links.empty()) {
        EXPECT_EQ(plan->L_jt(), c.links);
      }
    }
  }
}

TEST(Link, TiesKeepTheEarlierRound) {
  const LinkCase c{"twins", 1, {0, 0, 0, 1, 0, 0}, kTwins, true, 51500, {}};
  bool sawEach[2] = {false, false};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    testing_support::TempDir one("link_one"), many("link_many");
    auto single = Import(one, c, 1);
    auto repeated = Import(many, c, 10);
    ASSERT_TRUE(single && repeated);
    auto [linkedOne, first] = Link(*single, c, seed);
    auto [linkedMany, best] = Link(*repeated, c, seed);
    std::unique_ptr<TSolution> a(first), b(best);
    ASSERT_TRUE(linkedOne && linkedMany);
    // Every round costs the same: the first round's choice stands.
    EXPECT_EQ(first->L_jt(), best->L_jt()) << seed;
    sawEach[first->L_jt()[4] > 0 ? 0 : 1] = true;
  }
  EXPECT_TRUE(sawEach[0] && sawEach[1]) << "both twins get chosen by some seed";
}

// The exchange of two entries that the draws of the link use.
TEST(Link, SwapInts) {
  struct Case {
    int i, j;
    std::vector<int32_t> after;
  };
  const Case cases[] = {{0, 3, {4, 2, 3, 1}}, {3, 0, {4, 2, 3, 1}}, {1, 2, {1, 3, 2, 4}}, {2, 2, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    std::vector<int32_t> values = {1, 2, 3, 4};
    fleetplan::SwapInts(values, c.i, c.j);
    EXPECT_EQ(values, c.after) << c.i << " " << c.j;
  }
}

}  // namespace
