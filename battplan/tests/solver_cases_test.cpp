// Depots on which the solver once decided the outcome rather than the model: planned through
// the library's entry, each as a user would run it (its own "battplan.ini").
//  - solver-abort: the packaged solver ends its process on the first model (an assertion);
//    the caller lives on and gets the plan of the models that can be solved.
//  - relaxed-vertex: the relaxed models have several optimal solutions, and the trip times
//    moved and the chargers counted follow the one the solver returns: the plan is the one
//    of the solver's default settings.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

using BattplanFn = int (*)(const char*, const char*);

struct SolverCase {
  const char* folder;
  const char* station;  // the plan: charger type, chargers and total daily cost
  int chargers;
  double cost;
};

void PrintTo(const SolverCase& c, std::ostream* os) { *os << c.folder; }

class SolverCases : public ::testing::TestWithParam<SolverCase> {};

TEST_P(SolverCases, PlannedAsTheModelSays) {
  const SolverCase& c = GetParam();
  void* handle = dlopen(BATTPLANLIB_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(handle) << dlerror();
  auto entry = reinterpret_cast<BattplanFn>(dlsym(handle, "BATTPLAN"));
  ASSERT_TRUE(entry);
  const fs::path dir = testing_support::FreshTestDir("ebus_solver_case_") / c.folder;
  fs::copy(fs::path(BATTPLAN_CASES_DIR) / c.folder, dir);
  for (const auto& file : fs::directory_iterator(dir))
    fs::permissions(file.path(), fs::perms::owner_write, fs::perm_options::add);

  EXPECT_EQ(entry(dir.c_str(), dir.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "errors.out")) << testing_support::ReadFile(dir / "errors.out");
  ASSERT_TRUE(fs::exists(dir / "solution.json"));
  const auto plan = nlohmann::json::parse(testing_support::ReadFile(dir / "solution.json"))["UR"];
  EXPECT_EQ(plan["c"], c.station);
  EXPECT_EQ(plan["K"], c.chargers);
  EXPECT_NEAR(plan["cst"].get<double>(), c.cost, 0.005);
  dlclose(handle);
}

INSTANTIATE_TEST_SUITE_P(Depots, SolverCases,
                         ::testing::Values(SolverCase{"solver-abort", "P100", 1, 118.63394},
                                           SolverCase{"relaxed-vertex", "P120", 3, 137372.94}),
                         [](const auto& info) {
                           std::string name = info.param.folder;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
