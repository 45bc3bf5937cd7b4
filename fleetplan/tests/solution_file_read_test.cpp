// The ".sol" reader: plans written by a run on examples/city read back whole (meth 15), and a
// table of damaged files with their codes, evaluations and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"
#include "common/table/station.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/methods.h"
#include "fleetplan/run/run_fleetplan.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/tests/example_dirs.h"
#include "fleetplan/tests/plan_fixture.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

template <class T>
std::vector<T> Numbers(const std::string& line) {
  std::vector<T> values;
  std::istringstream in(line);
  for (T v; in >> v;) values.push_back(v);
  return values;
}

// "Value=...", "Capital cost=...", "Operating cost=..." of the first plan of a report.
std::string FirstObjectives(const std::string& report) {
  const size_t at = report.find("\nValue=");
  if (at == std::string::npos) return {};
  const size_t end = report.find("\nOperating cost=", at);
  return report.substr(at, report.find('\n', end + 1) - at);
}

// examples/city with the plans of one run written as ".sol" files (prn_sol 19).
class SolutionFileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_solread_");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "ini");
    for (const auto& entry : fs::directory_iterator(fleet_test::ExamplesDir() / "city"))
      fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
    ASSERT_EQ(Run("prn_sol=19\nnit=60\nnit_non=60\n"), 0);
    ASSERT_TRUE(fs::exists(Data("sol_0.sol")));
    city_ = std::make_unique<fleetplan::TProblem>((root_ / "data").string(), 2, fleet_test::CitySettings());
    ASSERT_EQ(city_->Import(','), 0);
    city_->IsValidData(nullptr);
    city_->FormMaxBuses();
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  int Run(const std::string& ini) {
    WriteFile(root_ / "ini" / "probl.ini", "json=0\n" + ini);
    std::string data = "data", iniDir = "ini";
    return fleetplan::RunFleetplan(data, iniDir, true);
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }
  std::string Text(const std::string& name) const { return fs::exists(Data(name)) ? ReadFile(Data(name)) : ""; }

  fs::path root_, oldCwd_;
  std::unique_ptr<fleetplan::TProblem> city_;
};

// Every written plan reads back whole with result 1: the same arrays and link cost, and
// "solfile.out" shows the objectives that "solution.out" showed for it.
TEST_F(SolutionFileRead, WrittenPlansReadBackWhole) {
  const std::string solution = ReadFile(Data("solution.out"));
  for (int i = 0; fs::exists(Data("sol_" + std::to_string(i) + ".sol")); ++i) {
    const std::string name = "sol_" + std::to_string(i) + ".sol";
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = Lines(ReadFile(Data(name)));
    fleetplan::TSolution plan(city_.get());
    std::string message;
    ASSERT_EQ(plan.FromFileName(Data(name).string(), &message), 1) << message;
    EXPECT_EQ(Numbers<int>(lines[0]), (std::vector<int>{plan.n_routes_gen(), plan.n_var_sub(), plan.n_r_b_st(),
                                                       plan.n_v_st_gen()}));
    EXPECT_EQ(Numbers<int>(lines[1]), plan.ind_r_rb());
    EXPECT_EQ(Numbers<int>(lines[2]), plan.ind_b_rb());
    EXPECT_EQ(Numbers<int>(lines[3]), plan.n_r_b());
    EXPECT_EQ(Numbers<int>(lines[4]), plan.TC_rb());
    EXPECT_EQ(Numbers<float>(lines[5]), plan.CT_rb());
    EXPECT_EQ(Numbers<float>(lines[6]), plan.NV_rb());
    const size_t stations = city_->NodeStations().size();
    std::vector<float> bn;
    std::vector<int> links;
    for (size_t j = 0; j < stations; ++j) {
      for (float v : Numbers<float>(lines[7 + j])) bn.push_back(v);
      for (int v : Numbers<int>(lines[7 + stations + j])) links.push_back(v);
    }
    EXPECT_EQ(bn, plan.BN_jc());
    EXPECT_EQ(links, plan.L_jt());
    // The link cost, which the file does not hold, gives the written capital cost again.
    const std::vector<float> written = Numbers<float>(lines[7 + 2 * stations].substr(1));
    float objectives[3];
    ASSERT_TRUE(plan.CalcObjectives(3, objectives));
    EXPECT_GT(plan.GetLinkCost(), 0);
    EXPECT_NEAR(objectives[1], written[1], 1e-5 * written[1]);
    EXPECT_NEAR(objectives[0], written[0], 1e-5 * std::fabs(written[0]));
    EXPECT_NEAR(objectives[2], written[2], 1e-5 * written[2]);
  }
  // Through the run: meth 15 reports plan 0 as "solution.out" reported it.
  ASSERT_EQ(Run("meth=15\nnmf=sol_0.sol\n"), 0);
  const std::string report = Text("solfile.out");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.rfind("Input data from <data/>\nSolution from <data/sol_0.sol>\n\n"
                         "Upper bound on the total capital cost=15000000  \n"
                         "Upper bound on the total operating cost=2000000   \n",
                         0),
            0u)
      << report;
  EXPECT_EQ(FirstObjectives(report), FirstObjectives(solution));
  EXPECT_FALSE(fs::exists(Data("errors.out")));
  // The window program learns which report was written.
  std::string message;
  EXPECT_EQ(city_->WrittenReport(), "");
  EXPECT_EQ(fleetplan::SolutionFromFile(*city_, Data("sol_0.sol").string(), false, message), 1) << message;
  EXPECT_EQ(city_->WrittenReport(), Data("solfile.out").string());
}

// A stop entry and a station type that its node station does not allow.
bool FindForbiddenType(fleetplan::TProblem& city, const std::vector<int>& routes, int& entry, int& type) {
  const fleetplan::PlanTables& tables = city.PreparePlanTables();
  int e = 0;
  for (int r : routes) {
    for (int j : tables.Stations(r)) {
      const int types = static_cast<int>(city.Stations().size());
      for (int c = 0; c < types; ++c) {
        if (j < 0 || city.NodeStations()[static_cast<size_t>(j)]->GetPositions()[static_cast<size_t>(c)] < 0) {
          entry = e;
          type = c;
          return true;
        }
      }
      ++e;
    }
  }
  return false;
}

std::string ReplaceField(const std::string& line, size_t index, const std::string& value) {
  std::vector<std::string> fields = Numbers<std::string>(line);
  fields.at(index) = value;
  std::string out;
  for (const std::string& f : fields) out += f + " ";
  return out;
}

// Damaged files: the code (or the evaluation's verdict), the debug line of an error, the
// report or the message of "errors.out".
TEST_F(SolutionFileRead, DamagedFiles) {
  const std::vector<std::string> good = Lines(ReadFile(Data("sol_0.sol")));
  const size_t stations = city_->NodeStations().size();
  const std::vector<int> pairRoutes = Numbers<int>(good[1]);
  const std::vector<int> pairBuses = Numbers<int>(good[2]);

  // A pair on a route where another e-bus type is not eligible.
  std::string notEligible;
  for (size_t k = 0; k < pairRoutes.size() && notEligible.empty(); ++k) {
    for (int b = 0; b < city_->BusCount(); ++b) {
      if (!city_->Routes()[static_cast<size_t>(pairRoutes[k])]->IsBusValid(b)) {
        notEligible = ReplaceField(good[2], k, std::to_string(b));
        break;
      }
    }
  }
  ASSERT_FALSE(notEligible.empty());
  int entry = 0, type = 0;
  ASSERT_TRUE(FindForbiddenType(*city_, pairRoutes, entry, type));
  // A node station with links: one link less.
  size_t linked = 0;
  while (linked < stations && good[7 + stations + linked].find('1') == std::string::npos) ++linked;
  ASSERT_LT(linked, stations);
  std::string oneLinkLess = good[7 + stations + linked];
  oneLinkLess[oneLinkLess.find('1')] = '0';
  // Numbers that no budget allows.
  std::string tooMany;
  for (float v : Numbers<float>(good[6])) tooMany += std::to_string(static_cast<int>(v) * 40 + 40) + " ";
  std::string longTypes = good[4];
  longTypes.insert(longTypes.find(' '), std::string(3000, ' '));
  // Half an e-bus more on the first pair.
  const std::string halfBus = ReplaceField(good[6], 0, common::Sprintf("%g", Numbers<float>(good[6])[0] + 0.5));
  const std::string halfBusMessage =
      common::Sprintf("%g e-buses of type <%s> on route <%s> is not a whole number",
                      Numbers<float>(good[6])[0] + 0.5,
                      city_->Buses()[static_cast<size_t>(pairBuses[0])]->GetShortName().c_str(),
                      city_->Routes()[static_cast<size_t>(pairRoutes[0])]->GetShortName().c_str());
  // The first stop entry that charges, its charging time lowered to 1.
  const std::vector<int> types = Numbers<int>(good[4]);
  const std::vector<float> times = Numbers<float>(good[5]);
  const auto charging = std::find_if(types.begin(), types.end(), [](int c) { return c != -1; });
  ASSERT_NE(charging, types.end());
  const size_t chargingEntry = static_cast<size_t>(charging - types.begin());
  ASSERT_GT(times[chargingEntry], 1.0f);
  const std::string lowerTime = ReplaceField(good[5], chargingEntry, "1");
  const std::string lowerTimeMessage = common::Sprintf("-18: line 6: charging time 1 at stop <");
  const std::string lowerTimeTables = common::Sprintf(" is not %g of the tables", static_cast<double>(times[chargingEntry]));

  struct Case {
    std::string name;
    std::vector<std::string> lines;
    int result;              // FromFileName
    std::string errors;      // "errors.out" of meth 15 (before the file name); empty: none
    bool reported;           // "solfile.out" written
  };
  auto with = [&](size_t line, const std::string& text) {
    std::vector<std::string> lines = good;
    lines[line] = text;
    return lines;
  };
  auto cut = [&](size_t count) { return std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(count)); };
  auto cutWith = [&](size_t count, size_t line, const std::string& text) {
    std::vector<std::string> lines = cut(count);
    lines[line] = text;
    return lines;
  };
  const std::string ret = "Error in TSolution::FromFile ret=";
  const std::vector<Case> cases = {
      {"three numbers on the first line", with(0, good[0].substr(0, good[0].rfind(' ', good[0].size() - 2))), -2,
       ret + "-2: line 1 (the counts) holds 3 values, not 4", false},
      {"cut after line 1", cut(1), -5, ret + "-5: line 2 (ind_r_rb) is missing", false},
      {"cut after line 3: no n_r_b", cut(3), -15, ret + "-15: line 4 (n_r_b) is missing", false},
      {"cut after line 6: no NV_rb", cut(6), -9, ret + "-9: line 7 (NV_rb) is missing", false},
      {"cut after line 7: stations evaluated", cut(7), 1, "", true},
      {"cut after line 7 with numbers over the budgets", cutWith(7, 6, tooMany), 0,
       "The plan of <data/bad.sol> is not feasible", false},
      {"no L_jt rows: evaluated", cut(7 + stations), 1, "", true},
      {"route index outside the table", with(1, ReplaceField(good[1], 0, "99")), -18,
       ret + "-18: line 2: route index 99 is not a route", false},
      {"e-bus type not eligible on its route", with(2, notEligible), -18, ret + "-18: line 3: e-bus type", false},
      {"TC_rb entry not allowed at its node station", with(4, ReplaceField(good[4], static_cast<size_t>(entry), std::to_string(type))),
       -18, ret + "-18: line 5: station type " + std::to_string(type), false},
      {"negative count", with(6, ReplaceField(good[6], 0, "-1")), -18,
       ret + "-18: line 7: a negative number of e-buses in NV_rb", false},
      {"NaN number", with(5, ReplaceField(good[5], 0, "nan")), -18,
       ret + "-18: line 6: value <nan> of CT_rb is not a finite number", false},
      {"link count other than m", with(7 + stations + linked, oneLinkLess), -18,
       ret + "-18: line " + std::to_string(7 + 2 * stations) + ": a node station with new stations", false},
      {"TC_rb row over 2048 characters", with(4, longTypes), 1, "", true},
      // An editor's byte-order mark in front of the first line.
      {"UTF-8 byte-order mark", with(0, "\xEF\xBB\xBF" + good[0]), 1, "", true},
      // E-buses come whole, also where the evaluation forms the stations.
      {"a fraction of an e-bus", with(6, halfBus), -18, ret + "-18: line 7: " + halfBusMessage, false},
      {"a fraction of an e-bus, stations evaluated", cutWith(7, 6, halfBus), -18,
       ret + "-18: line 7: " + halfBusMessage, false},
      // A charging time below the tables' would hide the stations that the stop needs.
      {"a charging time lower than the tables'", with(5, lowerTime), -18, ret + lowerTimeMessage, false},
      {"a charging time lower than the tables', stations evaluated", cutWith(7, 5, lowerTime), -18,
       ret + lowerTimeMessage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Data("bad.sol"), Join(c.lines, c.lines.size()));
    fleetplan::TSolution plan(city_.get());
    std::string message;
    EXPECT_EQ(plan.FromFileName(Data("bad.sol").string(), &message), c.result) << message;
    if (c.lines.size() > 5 && c.lines[5] == lowerTime) {
      EXPECT_NE(message.find(lowerTimeTables), std::string::npos) << message;
    }
    if (c.result == 1 && c.lines.size() < good.size()) {
      // Stations and links recomputed by the evaluation.
      float transformerCost = 0, connectionCost = 0;
      EXPECT_TRUE(plan.CheckTransformers(plan.L_jt(), plan.BN_jc(), transformerCost, connectionCost));
      EXPECT_EQ(plan.GetLinkCost(), transformerCost + connectionCost);
      EXPECT_GT(plan.GetLinkCost(), 0);
    }

    fs::remove(Data("errors.out"));
    fs::remove(Data("solfile.out"));
    ASSERT_EQ(Run("meth=15\nnmf=bad.sol\n"), 0);
    EXPECT_EQ(fs::exists(Data("solfile.out")), c.reported);
    const std::string errors = Text("errors.out");
    if (c.errors.empty()) {
      EXPECT_EQ(errors, "");
    } else {
      EXPECT_EQ(errors.rfind(c.errors, 0), 0u) << errors;
      if (c.result < 0) {
        EXPECT_NE(errors.find(" (file <data/bad.sol>)\n"), std::string::npos) << errors;
        const std::string log = ReadFile(root_ / "debug_fpl.out");
        EXPECT_NE(log.find(ret + std::to_string(c.result) + "\n"), std::string::npos);
      }
    }
  }
}

// A plan edited by hand reads whole but is judged as the evaluation judges a plan: meth 15
// writes no report, and "errors.out" names the first check that the plan fails, never a
// report of costs that the plan does not have.
TEST_F(SolutionFileRead, EditedPlansAreJudgedAsTheEvaluationJudges) {
  const std::vector<std::string> good = Lines(ReadFile(Data("sol_0.sol")));
  const size_t stations = city_->NodeStations().size();
  const std::vector<int> pairRoutes = Numbers<int>(good[1]);
  auto typeName = [&](size_t c) { return city_->Stations()[c]->GetShortName(); };
  auto stationName = [&](size_t j) { return city_->NodeStations()[j]->GetShortName(); };

  // A node station with new stations (its stops charge there), and one without any that has
  // no old stations either.
  size_t loaded = stations, cell = 0, empty = stations;
  for (size_t j = 0; j < stations; ++j) {
    const std::vector<float> bn = Numbers<float>(good[7 + j]);
    const auto at = std::find_if(bn.begin(), bn.end(), [](float v) { return v > 0; });
    if (at != bn.end() && loaded == stations) loaded = j, cell = static_cast<size_t>(at - bn.begin());
    if (at == bn.end() && !city_->NodeStations()[j]->HasOld() && empty == stations) empty = j;
  }
  ASSERT_LT(loaded, stations);
  ASSERT_LT(empty, stations);
  const float count = Numbers<float>(good[7 + loaded])[cell];
  const fleetplan::TNodeStation& station = *city_->NodeStations()[loaded];
  const int32_t position = station.GetPositions()[cell];
  const int32_t upper = station.GetUpperBounds()[static_cast<size_t>(position)];
  const int32_t old = station.GetOldCounts()[static_cast<size_t>(position)];
  const std::string where = "type <" + typeName(cell) + "> at node station <" + stationName(loaded) + ">";
  // A link of the station without stations to a transformer that it may be linked to.
  std::vector<int> emptyLinks = Numbers<int>(good[7 + stations + empty]);
  emptyLinks.at(static_cast<size_t>(city_->NodeStations()[empty]->GetLinks().front())) = 1;
  std::string linkRow;
  for (int v : emptyLinks) linkRow += std::to_string(v) + " ";
  auto number = [](float v) { return common::Sprintf("%g", static_cast<double>(v)); };

  struct Case {
    std::string name;
    size_t line;
    std::string text;
    std::string check;  // the failing check; the start of it for the capacity
  };
  const std::vector<Case> cases = {
      {"no station where its stops charge", 7 + loaded, ReplaceField(good[7 + loaded], cell, "0"),
       "0 new stations of " + where + ", where its stops need " + number(count)},
      {"a fraction of a station", 7 + loaded, ReplaceField(good[7 + loaded], cell, number(count) + ".7"),
       number(count) + ".7 new stations of " + where + " is not a whole number"},
      {"more stations than the node station's bound", 7 + loaded,
       ReplaceField(good[7 + loaded], cell, std::to_string(upper - old + 1)),
       common::Sprintf("%d new and %d old stations of %s, more than its bound %d", upper - old + 1, old,
                       where.c_str(), upper)},
      {"far more e-buses than the route takes", 6, ReplaceField(good[6], 0, "200"),
       "the e-buses of route <" + city_->Routes()[static_cast<size_t>(pairRoutes[0])]->GetShortName() + "> carry "},
      {"a link where no new station stands", 7 + stations + empty, linkRow,
       "node station <" + stationName(empty) + "> is linked to a transformer without new stations"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = good;
    lines[c.line] = c.text;
    WriteFile(Data("bad.sol"), Join(lines, lines.size()));
    fleetplan::TSolution plan(city_.get());
    std::string message;
    EXPECT_EQ(plan.FromFileName(Data("bad.sol").string(), &message), 0);
    EXPECT_EQ(message.rfind(c.check, 0), 0u) << message;
    // The plan stays as read.
    EXPECT_EQ(plan.NV_rb(), Numbers<float>(lines[6]));

    fs::remove(Data("errors.out"));
    fs::remove(Data("solfile.out"));
    ASSERT_EQ(Run("meth=15\nnmf=bad.sol\n"), 0);
    EXPECT_FALSE(fs::exists(Data("solfile.out")));
    const std::string errors = Text("errors.out");
    EXPECT_EQ(errors.rfind("The plan of <data/bad.sol> is not feasible: " + c.check, 0), 0u) << errors;
  }

  // The objectives of the plan as read, against the bounds of the data.
  std::string probl = ReadFile(Data("probl.txt"));
  probl.replace(probl.find("15000000,2000000"), 16, "1000,2000000");
  WriteFile(Data("probl.txt"), probl);
  WriteFile(Data("bad.sol"), ReadFile(Data("sol_0.sol")));
  ASSERT_EQ(Run("meth=15\nnmf=bad.sol\n"), 0);
  EXPECT_FALSE(fs::exists(Data("solfile.out")));
  EXPECT_TRUE(std::regex_match(Text("errors.out"),
                               std::regex("The plan of <data/bad\\.sol> is not feasible: its capital cost [0-9]+ is "
                                          "above the bound 1000\n")))
      << Text("errors.out");
}

// The reader counts the values of a row between blanks and tabs, and a '\r' left in a line
// (a line ending in "\r\r\n", or the file's last line without its newline) is a value of its
// own after a blank: a row with one value too many is refused with its row's code.
TEST_F(SolutionFileRead, TabsAndCarriageReturnsInRows) {
  const std::vector<std::string> good = Lines(ReadFile(Data("sol_0.sol")));
  const size_t pairs = Numbers<int>(good[1]).size();
  const std::string ret = "Error in TSolution::FromFile ret=";
  struct Case {
    std::string name;
    std::string text;
    int result;
    std::string message;
  };
  auto with = [&](size_t line, const std::string& text) {
    std::vector<std::string> lines = good;
    lines[line] = text;
    return Join(lines, lines.size());
  };
  const std::string numbers = good[6].substr(0, good[6].find_last_not_of(' ') + 1);
  const std::vector<Case> cases = {
      {"a value after a tab", with(1, good[1] + "\t7"), -4,
       ret + "-4: line 2 (ind_r_rb) holds " + std::to_string(pairs + 1) + " values, not " + std::to_string(pairs)},
      {"a carriage return after a blank", with(0, good[0] + " \r\r"), -2,
       ret + "-2: line 1 (the counts) holds 5 values, not 4"},
      {"the last line ends in a blank and a carriage return", Join(good, 6) + numbers + " \r", -8,
       ret + "-8: line 7 (NV_rb) holds " + std::to_string(pairs + 1) + " values, not " + std::to_string(pairs)},
      {"a carriage return ending the last value", Join(good, 6) + numbers + "\r", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Data("bad.sol"), c.text);
    fleetplan::TSolution plan(city_.get());
    std::string message;
    EXPECT_EQ(plan.FromFileName(Data("bad.sol").string(), &message), c.result) << message;
    if (c.result < 0) {
      EXPECT_EQ(message, c.message + " (file <" + Data("bad.sol").string() + ">)");
    }
  }
}

// meth 16 reads the structure only and searches the numbers again; a structure whose numbers
// no search makes feasible writes no report, and "errors.out" says that no plan was found.
TEST_F(SolutionFileRead, StructureSearchedAgain) {
  ASSERT_EQ(Run("meth=16\nnmf=sol_0.sol\n"), 0);
  const std::string report = Text("solcalc_1_1.out");
  EXPECT_EQ(report.rfind("Input data from <data/>\nSolution from <data/sol_0.sol>\n", 0), 0u) << report;
  EXPECT_NE(report.find("\nValue="), std::string::npos);
  EXPECT_FALSE(fs::exists(Data("errors.out")));

  fs::remove(Data("solcalc_1_1.out"));
  std::string probl = ReadFile(Data("probl.txt"));
  probl.replace(probl.find("15000000,2000000"), 16, "1,1");
  WriteFile(Data("probl.txt"), probl);
  ASSERT_EQ(Run("meth=16\nnmf=sol_0.sol\n"), 0);
  EXPECT_FALSE(fs::exists(Data("solcalc_1_1.out")));
  EXPECT_EQ(Text("errors.out"), "No solution is found (meth=16)\n");
}

}  // namespace
