// The evaluation's arithmetic in the order of its formulas: a depot station's load is
// multiplied before it is divided, and a route's smallest e-bus count is computed in the
// single precision that the count fitting uses. A ratio formed first is one unit in the last
// place away in some cases, and that rounds a count differently.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/testing/test_dir.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplan/tests/plan_fixture.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// One route R1 (DS, T1, T2, T1) served by E1; the depot DS (node station NDS, time in depot
// 180) charges E1 at its DC station in 3 minutes (E2 300, E3 180).
std::map<std::string, std::string> DepotCityTables() {
  return {
      {"probl.txt", "//m,ucc,uoc,dtp,form_ind\n2,50000000,6000000,12,1\n"},
      {"stations.txt", "// stations\nDepot charger,DC,150,60000,3000\n"},
      {"buses.txt",
       "// e-buses\n"
       "Bus one,E1,80,500000\nDC\n"
       "Bus two,E2,100,650000\nDC\n"
       "Bus three,E3,60,400000\nDC\n"},
      {"cbuses.txt", "//cbuses\nDiesel,D12,90\n"},
      {"nodes_st.txt",
       "// node stations\n"
       "Depot yard,NDS,1\nDC\n0\n8\n"
       "Terminal one,NT1,1\nDC\n0\n2\n"
       "Terminal two,NT2,1\nDC\n0\n2\n"},
      {"nodes_ch_time.txt", "// times\nNDS\n3,300,180\nNT1\n10,10,10\nNT2\n10,10,10\n"},
      {"graph.txt", "// nodes\nDepot,DS,NDS,1\nTerminal one,T1,NT1,2\nTerminal two,T2,NT2,2\n"},
      {"transf.txt",
       "// transformers\n"
       "North,TR1,3000,90000,0\nNDS,NT1,NT2\n5000,6000,7000\n"
       "South,TR2,2000,80000,0\nNDS,NT1,NT2\n4000,5000,6000\n"},
      {"routes.txt",
       "//each route - 12 rows\n"
       "Line one,R1,1,10\nDS,T1,T2,T1\n3,2,3\nE1\n0\n200\n40000\n50\n60\nD12\n8\n60\n"},
      {"tdepots.txt", "//depots\nDS,180\n"},
  };
}

// The plan of R1 with six E1 that charge at DS only, no new station and no link.
constexpr const char* kDepotPlan =
    "1 1 3 1\n"
    "0 \n"
    "0 \n"
    "1 \n"
    "0 -1 -1 \n"
    "3 0 0 \n"
    "6 \n"
    "0 \n0 \n0 \n"
    "0 \n0 \n0 \n";

// 6 * 3 / 180 is 0.1, not above pr_ceil_rnd 0.1: no station at NDS. Formed as 6 * (3 / 180)
// it is 0.10000001, which asks for one.
TEST(ArithmeticOrder, DepotLoadIsMultipliedBeforeItIsDivided) {
  const fs::path root = testing_support::FreshTestDir("ebus_depot_load_");
  fs::create_directories(root / "data");
  fs::create_directories(root / "ini");
  for (const auto& [name, content] : DepotCityTables()) WriteFile(root / "data" / name, content);
  WriteFile(root / "data" / "plan.sol", kDepotPlan);
  WriteFile(root / "ini" / "probl.ini", "json=0\nmeth=15\nnmf=plan.sol\npr_ceil_rnd=0.1\n");
  const fs::path oldCwd = fs::current_path();
  fs::current_path(root);
  std::string data = "data", ini = "ini";
  const int rc = fleetplan::RunFleetplan(data, ini, true);
  fs::current_path(oldCwd);
  ASSERT_EQ(rc, 0);
  ASSERT_TRUE(fs::exists(root / "data" / "solfile.out"))
      << (fs::exists(root / "data" / "errors.out") ? ReadFile(root / "data" / "errors.out") : "no errors.out");
  const std::string report = ReadFile(root / "data" / "solfile.out");
  EXPECT_EQ(report.find("Charging stations at node <NDS>"), std::string::npos) << report;
  // Six E1 and nothing else: no station, no link, no transformer.
  EXPECT_NE(report.find("\nCapital cost=3000000 "), std::string::npos) << report;
}

// typ_calc 0: the smallest count is ceil((1 / ut_r - nvt_o) * T) in single precision, as the
// fitting bounds it: ut_r 7 and a cycle of 21 give 4 (1 / 7 rounds up in a float), where
// double precision gives 3.
TEST(ArithmeticOrder, SmallestCountInTheFittingsPrecision) {
  struct Case {
    const char* ut;
    const char* duration;
    int32_t minimum;
  };
  // The cycle is the duration plus R1's shortest charge at a later stop (10).
  const Case cases[] = {{"7", "11", 4}, {"10", "50", 6}, {"3", "11", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ut_r ") + c.ut + " duration " + c.duration);
    testing_support::TempDir dir("smallest_count");
    auto tables = DepotCityTables();
    tables["routes.txt"] = std::string("//each route - 12 rows\nLine one,R1,1,") + c.ut +
                           "\nDS,T1,T2,T1\n3,2,3\nE1\n0\n200\n40000\n" + c.duration + "\n60\nD12\n8\n60\n";
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto problem = fleet_test::ImportPlanProblem(dir, fleet_test::CitySettings());
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->Routes()[0]->min_nv_rb()[0], c.minimum);
  }
}

}  // namespace
