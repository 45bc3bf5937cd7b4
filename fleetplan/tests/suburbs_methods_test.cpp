// examples/suburbs: every method finds a plan with the example's own settings (its interval
// bounds are ones that one e-bus type can keep), and says nothing in "errors.out"; on
// examples/city the methods that find nothing say so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplan/tests/example_dirs.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class ExampleMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_example_methods_");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  // The example copied to "data" (its own "probl.ini" with `extra` after it); the method's
  // result (the number of plans found).
  int Run(const std::string& example, const std::string& extra, bool fresh = true) {
    if (fresh) {
      fs::remove_all(root_ / "data");
      fs::create_directories(root_ / "data");
      for (const auto& entry : fs::directory_iterator(fleet_test::ExamplesDir() / example))
        fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
    }
    fs::remove(root_ / "data" / "errors.out");
    WriteFile(root_ / "data" / "probl.ini", ReadFile(fleet_test::ExamplesDir() / example / "probl.ini") + extra);
    int plans = -1;
    fleetplan::RunWindowSteps steps;
    steps.afterMethod = [&](fleetplan::TProblem&, int result) { plans = result; };
    fleetplan::RunOptions options;
    options.window = &steps;
    std::string data = "data", ini = "data";
    EXPECT_EQ(fleetplan::RunFleetplan(data, ini, false, options), 0);
    return plans;
  }
  std::string Errors() const {
    const fs::path path = root_ / "data" / "errors.out";
    return fs::exists(path) ? ReadFile(path) : "";
  }

  fs::path root_, oldCwd_;
};

TEST_F(ExampleMethods, EveryMethodFindsAPlanOnTheSuburbs) {
  // meth 15 and 16 read the first plan of meth 0 (prn_sol bit 16 writes it as "sol_0.sol").
  const std::vector<int> methods = {0, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                    20, 21, 22, 23, 24, 25, 26};
  for (int meth : methods) {
    SCOPED_TRACE("meth " + std::to_string(meth));
    const bool fromFile = meth == 15 || meth == 16;
    const int plans = Run("suburbs", "meth=" + std::to_string(meth) + "\n" + (meth == 0 ? "prn_sol=19\n" : ""),
                          !fromFile);
    EXPECT_GT(plans, 0);
    EXPECT_EQ(Errors(), "");
    std::printf("meth %d: %d plan(s)\n", meth, plans);
  }
}

// The city's interval bounds (10, 12, 15 minutes) are more than one e-bus type keeps: these
// methods find nothing there, and "errors.out" says so.
TEST_F(ExampleMethods, MethodsThatFindNothingSayWhich) {
  for (int meth : {1, 2, 3, 4, 10, 14}) {
    SCOPED_TRACE("meth " + std::to_string(meth));
    EXPECT_EQ(Run("city", "meth=" + std::to_string(meth) + "\nnit=20\nnit_non=20\n"), 0);
    EXPECT_EQ(Errors(), "No solution is found (meth=" + std::to_string(meth) + ")\n");
  }
}

}  // namespace
