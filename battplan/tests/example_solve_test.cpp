// The example depot planned end to end through BATTPLAN (dlopen): the result files, their
// costs and names, the LP texts of the debug log, repeatability and the restricted solves.
#include <Cbc_C_Interface.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "battplan/run/run_battplan.h"
#include "common/testing/shared_plan.h"
#include "example_dirs.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;

namespace {

using BattplanFn = int (*)(const char*, const char*);

class ExampleSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(BATTPLANLIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle_) << dlerror();
    entry_ = reinterpret_cast<BattplanFn>(dlsym(handle_, "BATTPLAN"));
    root_ = testing_support::FreshTestDir("ebus_example_solve_");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    if (handle_) dlclose(handle_);
  }
  // A fresh copy of the example in `name`, planned with the settings.
  int Plan(const std::string& name, const std::string& settings) {
    fs::create_directories(root_ / name);
    for (const auto& entry : fs::directory_iterator(batt_test::ExampleDir()))
      fs::copy_file(entry.path(), root_ / name / entry.path().filename(), fs::copy_options::overwrite_existing);
    testing_support::WriteFile(root_ / name / "battplan.ini", settings);
    return entry_((root_ / name).c_str(), (root_ / name).c_str());
  }
  std::string File(const std::string& name, const std::string& file) { return ReadFile(root_ / name / file); }

  void* handle_ = nullptr;
  BattplanFn entry_ = nullptr;
  fs::path root_, oldCwd_;
};

double Value(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  EXPECT_NE(at, std::string::npos) << key;
  return at == std::string::npos ? 0 : std::stod(text.substr(at + key.size() + 2));
}

}  // namespace

TEST_F(ExampleSolve, PlansTheExampleWithConsistentFiles) {
  // The plan that the test run made once with these settings, through an application's call of
  // the entry (or, without it, planned here), and a run of this test's own.
  const std::string settings = "typ_pr=1\njson=0\n";
  fs::path a = testing_support::SharedPlan("battery_example_enumerated");
  if (a.empty()) {
    ASSERT_EQ(Plan("a", settings), 0);
    a = root_ / "a";
  } else {
    ASSERT_EQ(ReadFile(a.parent_path() / "ini" / "battplan.ini"), settings) << "a plan with other settings";
  }
  const std::string out = ReadFile(a / "solution.out");
  const auto json = nlohmann::json::parse(ReadFile(a / "solution.json"));
  // The cost lines add up to the total (each rounded to 2 decimals).
  double sum = 0;
  for (const char* key : {"The daily cost of batteries", "The daily penalty of the relaxation",
                          "The objective terms that are not costs", "The daily cost of energy",
                          "The daily cost of stations", "The daily infrastructure cost"})
    sum += Value(out, key);
  EXPECT_NEAR(sum, Value(out, "The total daily cost"), 0.03);
  // Stations: the chargers needed, at their daily cost.
  const int stations = static_cast<int>(Value(out, "Number of stations"));
  EXPECT_EQ(json["UR"]["K"].get<int>(), stations);
  EXPECT_GE(stations, 1);
  const std::string station = json["UR"]["c"].get<std::string>();
  const double perStation = station == "DC50" ? (30000 + 1500) / 365.0 : (90000 + 4000) / 365.0;
  EXPECT_NEAR(Value(out, "The daily cost of stations"), stations * perStation, 0.01);
  EXPECT_NEAR(json["UR"]["cst"].get<double>(), Value(out, "The total daily cost"), 0.01);
  // The batteries of both files agree.
  const std::map<std::string, std::string> full = {{"B200", "Battery 200 kWh"}, {"B300", "Battery 300 kWh"},
                                                   {"B400", "Battery 400 kWh"}};
  ASSERT_EQ(json["CHB"].size(), 3u);
  size_t at = 0;
  for (const auto& ebus : json["CHB"]) {
    const std::string line = "Battery <" + full.at(ebus["sn_bat"].get<std::string>()) + ">\n";
    at = out.find(line, at);
    EXPECT_NE(at, std::string::npos) << line;
  }
  // A second run writes the same files.
  ASSERT_EQ(Plan("b", settings), 0);
  EXPECT_EQ(File("b", "solution.out"), out);
  EXPECT_EQ(File("b", "solution.json"), ReadFile(a / "solution.json"));
}

TEST_F(ExampleSolve, ChargerSearchWithoutBit16AndTheLinearModeLimit) {
  ASSERT_EQ(Plan("nobit16", "typ_pr=1\njson=0\ntyp_cr=8\n"), 0);
  const auto json = nlohmann::json::parse(File("nobit16", "solution.json"));
  EXPECT_GE(json["UR"]["K"].get<int>(), 1);
  EXPECT_EQ(json["UR"]["relax"].get<int>(), 0);
  // The linear rows hold a multi-piece discharge curve from below only: E-bus 2's SOC after a
  // trip leaves its curve, every such solution is refused, and no plan is found.
  EXPECT_EQ(Plan("lp", "typ_pr=1\njson=0\nmeth=0\n"), -51);
  EXPECT_NE(File("lp", "errors.out").find("No solution is found"), std::string::npos);
}

TEST_F(ExampleSolve, EveryLpTextOfTheLogSolvesToTheLoggedObjective) {
  const std::string settings = "typ_pr=1\njson=0\nwrt=16640\n";  // 0x4100
  fs::create_directories(root_ / "log");
  for (const auto& entry : fs::directory_iterator(batt_test::ExampleDir()))
    fs::copy_file(entry.path(), root_ / "log" / entry.path().filename());
  testing_support::WriteFile(root_ / "log" / "battplan.ini", settings);
  std::string dir = (root_ / "log").string(), ini = dir;
  ASSERT_EQ(battplan::RunBattplan(dir, ini, true), 0);
  const std::string log = ReadFile(root_ / "debug_bpl.out");
  int checked = 0;
  for (size_t start = log.find("Minimize \n"); start != std::string::npos && checked < 40;
       start = log.find("Minimize \n", start + 1)) {
    const size_t end = log.find("End \n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string key = "objval=";
    const size_t after = log.find("\nSolveLP after solver ret=", end);
    ASSERT_NE(after, std::string::npos);
    const bool solved = log.compare(after + 26, 1, "1") == 0;
    const double logged = std::stod(log.substr(log.find(key, after) + key.size()));
    // A solve that only competed on cost may have been told to look below a cutoff: finding
    // nothing there, its model's optimum (when it has one) is not below the cutoff.
    const std::string cutKey = "\nSolveLP nothing below cutoff=";
    const size_t lineEnd = log.find('\n', after + 1);
    const bool cut = log.compare(lineEnd, cutKey.size(), cutKey) == 0;
    const std::string path = (root_ / ("m" + std::to_string(checked) + ".lp")).string();
    testing_support::WriteFile(path, log.substr(start, end + 5 - start));
    Cbc_Model* model = Cbc_newModel();
    Cbc_setLogLevel(model, 0);
    Cbc_readLp(model, path.c_str());
    Cbc_solve(model);
    if (cut) {
      const double cutoff = std::stod(log.substr(lineEnd + cutKey.size()));
      EXPECT_FALSE(solved) << path;
      if (Cbc_isProvenOptimal(model)) {
        EXPECT_GE(Cbc_getObjValue(model), cutoff - 1e-5 * std::max(1.0, std::fabs(cutoff))) << path;
      }
    } else {
      EXPECT_EQ(Cbc_isProvenOptimal(model) != 0, solved) << path;
    }
    if (solved) {
      EXPECT_NEAR(Cbc_getObjValue(model), logged, 1e-5 * std::max(1.0, std::fabs(logged))) << path;
    }
    Cbc_deleteModel(model);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST_F(ExampleSolve, RestrictedSolvesUseOnlyTheirBatteries) {
  struct Case {
    std::string settings;
    int code;
    std::vector<std::string> batteries;  // per e-bus; empty: no plan
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"typ_pr=5\nbatteries=B300,B400\n", 0, {"B300", "B300|B400", "B300"}, ""},
      {"typ_pr=6\nbatteries=B200,B300,B400\ne-bus=EB2\nbattery=B300\n", 0, {"B200|B300", "B300", "B200|B300"}, ""},
      {"typ_pr=7\n", 0, {"B300", "B300|B400", "B300"}, ""},
      {"typ_pr=8\nbatteries=B200,B400\n", 0, {"B300", "B400", "B300"}, ""},
      {"typ_pr=5\nbatteries=B9\n", -1, {}, "Not found <B9> in set of batteries"},
      {"typ_pr=6\nbatteries=B300\ne-bus=EB2\nbattery=B200\n", -50, {}, ""},
      {"typ_pr=5\nbatteries=B400\n", -50, {}, "No feasible variants of batteries for e-buses"},
      {"typ_pr=1\nwrt=1024\n", -51, {}, "No solution is found"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const std::string name = "r" + std::to_string(n++);
    const int code = Plan(name, c.settings + "json=0\n");
    if (c.code == -1) {
      EXPECT_LT(code, 0);
      EXPECT_NE(code, -50);
    } else {
      EXPECT_EQ(code, c.code);
    }
    if (!c.errors.empty()) {
      EXPECT_NE(File(name, "errors.out").find(c.errors), std::string::npos) << File(name, "errors.out");
    }
    if (c.batteries.empty()) {
      EXPECT_FALSE(fs::exists(root_ / name / "solution.json"));
      continue;
    }
    const auto json = nlohmann::json::parse(File(name, "solution.json"));
    for (size_t i = 0; i < c.batteries.size(); ++i) {
      const std::string chosen = json["CHB"][i]["sn_bat"].get<std::string>();
      EXPECT_TRUE(std::regex_match(chosen, std::regex(c.batteries[i]))) << i << " " << chosen;
    }
  }
}
