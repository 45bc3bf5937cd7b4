#pragma once
// A plan that the test run made once for all the tests that read it (the CMake function
// ebus_shared_battery_plan): its data folder, which also holds the run's result files, or an
// empty path when this run made none (a test binary started by hand): the test then plans the
// same itself.
#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path SharedPlan(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(EBUS_SHARED_PLANS_DIR) / name;
  return std::filesystem::exists(dir / "planned") ? dir / "shared_data" : std::filesystem::path();
}

}  // namespace testing_support
