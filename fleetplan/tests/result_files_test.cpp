// The result files of a fleet run on examples/city: the frame of "solution.out", the JSON
// file parsed and every reported plan recomputed from the city's tables, the Pareto files,
// the ".sol" files and the ".rez" summary.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/table/elem.h"
#include "common/table/station.h"
#include "common/testing/test_dir.h"
#include "common/text/sprintf.h"
#include "example_dirs.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/run/run_fleetplan.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Equal as far as "%g" shows the value (six significant digits).
void ExpectPrinted(double printed, double computed, const std::string& what) {
  EXPECT_NEAR(printed, computed, 5e-6 * std::max(1.0, std::fabs(computed))) << what;
}

template <class T>
const T& ByShortName(const std::vector<std::unique_ptr<T>>& elements, const std::string& name) {
  for (const auto& element : elements)
    if (element->GetShortName() == name) return *element;
  ADD_FAILURE() << "no element <" << name << ">";
  return *elements.front();
}

// Value, capital cost, operating cost and station loads of one plan of the JSON file,
// recomputed from what it lists and the city's tables.
void RecomputePlan(const fleetplan::TProblem& city, const nlohmann::json& plan) {
  double value = 0, capital = 0, operating = 0;
  for (const auto& r : plan["X"]["R_X"]) {
    const fleetplan::TRoute& route = ByShortName(city.Routes(), r["r"].get<std::string>());
    double served = 0;
    ASSERT_EQ(r["B_r"].size(), r["NV_rb"].size());
    for (size_t k = 0; k < r["B_r"].size(); ++k) {
      const int b = fleetplan::FindBusIndexByShortName(city.Tables(), r["B_r"][k].get<std::string>());
      ASSERT_GE(b, 0);
      const fleetplan::TBus& bus = *city.Buses()[static_cast<size_t>(b)];
      const double x = r["NV_rb"][k].get<double>();
      served += x * bus.GetCapacity();
      capital += x * bus.GetCapitalCost();
      operating += x * route.ce_rb()[static_cast<size_t>(route.GetBusPositions()[static_cast<size_t>(b)])];
    }
    ExpectPrinted(r["Z_r"].get<double>(), served, "Z_r of " + route.GetShortName());
    value += route.w_r() * std::min(served, static_cast<double>(route.pas_r()));
    EXPECT_LE(r["ATE_r"].get<double>(), route.ut_r());
  }
  std::map<std::string, double> load;  // new station power per linked transformer
  for (const auto& s : plan["X"].value("S", nlohmann::json::array())) {
    const fleetplan::TNodeStation& station = ByShortName(city.NodeStations(), s["j"].get<std::string>());
    double power = 0;
    for (size_t c = 0; c < s["c"].size(); ++c) {
      const common::TStation& type = *fleetplan::FindStationByShortName(city.Tables(), s["c"][c].get<std::string>());
      const int n = s["NC_jc"][c].get<int>();
      capital += n * type.GetCapitalCost();
      operating += n * type.GetOperatingCost();
      power += n * type.GetPower();
    }
    const auto links = s.value("L_j", nlohmann::json::array());
    if (!station.HasOld()) {
      EXPECT_EQ(static_cast<int>(links.size()), city.Params().m) << station.GetShortName();
    }
    for (const auto& t : links) {
      const fleetplan::TTransformer& transformer = ByShortName(city.Transformers(), t.get<std::string>());
      capital += transformer.GetConnectionCost(&station);
      load[transformer.GetShortName()] += power;
    }
  }
  for (const auto& t : plan["X"]["T"])
    capital += ByShortName(city.Transformers(), t.get<std::string>()).GetCapitalCost();
  for (const auto& tp : plan["X"]["TP"]) {
    const fleetplan::TTransformer& transformer = ByShortName(city.Transformers(), tp["i"].get<std::string>());
    const double demand = transformer.GetUsedPower() + load[transformer.GetShortName()];
    ExpectPrinted(tp["TP_i"].get<double>(), demand, "TP_i of " + transformer.GetShortName());
    EXPECT_LE(demand, transformer.GetPower()) << "spare power of " << transformer.GetShortName();
  }
  ExpectPrinted(plan["CR"]["V"].get<double>(), value, "V");
  ExpectPrinted(plan["CR"]["CC"].get<double>(), capital, "CC");
  ExpectPrinted(plan["CR"]["OC"].get<double>(), operating, "OC");
  EXPECT_LE(capital, city.Params().ucc);
  EXPECT_LE(operating, city.Params().uoc);
}

class ResultFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::FreshTestDir("ebus_results_");
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(fleet_test::ExamplesDir() / "city"))
      fs::copy_file(entry.path(), root_ / "data" / entry.path().filename());
    fs::create_directories(root_ / "ini");
    oldCwd_ = fs::current_path();
    fs::current_path(root_);
    ASSERT_EQ(city_.Import(','), 0);
  }
  void TearDown() override { fs::current_path(oldCwd_); }

  int Run(const std::string& ini) {
    WriteFile(root_ / "ini" / "probl.ini", "json=0\nnit=60\nnit_non=60\n" + ini);
    std::string data = "data", iniDir = "ini";
    return fleetplan::RunFleetplan(data, iniDir, true);
  }
  fs::path Data(const std::string& name) const { return root_ / "data" / name; }
  nlohmann::json Json(const std::string& name) const {
    EXPECT_TRUE(nlohmann::json::accept(ReadFile(Data(name)))) << name;
    return nlohmann::json::parse(ReadFile(Data(name)), nullptr, false);
  }

  fs::path root_;
  fs::path oldCwd_;
  fleetplan::TProblem city_{(fleet_test::ExamplesDir() / "city").string()};
};

TEST_F(ResultFiles, SingleObjectiveReportFrameAndRecomputedPlans) {
  ASSERT_EQ(Run(""), 0);
  EXPECT_FALSE(fs::exists(Data("errors.out")));
  const std::string text = ReadFile(Data("solution.out"));
  const nlohmann::json json = Json("solution.json");
  const auto& plans = json["Solutions"];
  ASSERT_GE(plans.size(), 1u);

  // The frame: input, best value, settings, statements, bounds, the plans, the counts.
  const std::string head =
      "Input data from <data/>\nBest value=(-?[0-9]+)\n\n"
      "m=2 pareto=0 np=50 nit=60 nit_non=60 meth=0 one_st=0 form_ind=1\n"
      "sub: nit=20 npt=10 nov=1 np=10 nit_non=100\nlink: heur=1 nith=1\n"
      "typ_calc=0 pr_ceil_pso=0.5 prec_ceil_rnd=0.1 gen_old=1 only_term=0\n\n" +
      std::string(plans.size() > 1 ? "Number of optimal points=" + std::to_string(plans.size()) + "\n" : "") +
      "\nAt first routes with old e-buses should be served\n"
      "Each charging station should be connected to 2 transformers\n\n"
      "Upper bound on the total capital cost=15000000  \n"
      "Upper bound on the total operating cost=2000000   \n"
      "\nSolution [^]*\nNumber of real iterations=60\nTime solution=[0-9.e+-]+ sec\n";
  std::smatch match;
  ASSERT_TRUE(std::regex_match(text, match, std::regex(head))) << text;

  // The headers number the plans; one plan is "Solution " alone.
  if (plans.size() == 1) {
    EXPECT_NE(text.find("\nSolution \n\nValue="), std::string::npos);
  } else {
    for (size_t i = 1; i <= plans.size(); ++i)
      EXPECT_NE(text.find("\nSolution " + std::to_string(i) + "\n\nValue="), std::string::npos) << i;
  }

  // "Best value" is the best score rounded down.
  double best = -1e30;
  const auto& params = city_.Params();
  for (const auto& plan : plans) {
    const double v = plan["CR"]["V"], cc = plan["CR"]["CC"], oc = plan["CR"]["OC"];
    best = std::max(best, v + 0.5 * (cc / params.ucc + oc / params.uoc));
    RecomputePlan(city_, plan);
  }
  EXPECT_EQ(std::stod(match[1].str()), std::floor(static_cast<float>(best)));

  // The debug log holds the same report, with the summary lines of the run.
  const std::string log = ReadFile(root_ / "debug_fpl.out");
  EXPECT_NE(log.find("Solutions are in <data/solution.out>\n"), std::string::npos);
  EXPECT_NE(log.find(text.substr(text.find("\nSolution "))), std::string::npos);
}

TEST_F(ResultFiles, ParetoFilesParseAndEveryPlanRecomputes) {
  ASSERT_EQ(Run("pareto=1\nnov_sub=1\n"), 0);
  EXPECT_FALSE(fs::exists(Data("solution.out")));
  const std::string text = ReadFile(Data("pareto_1.out"));
  const nlohmann::json json = Json("pareto_1.json");
  const auto& plans = json["Solutions"];
  ASSERT_GE(plans.size(), 1u);
  for (const auto& plan : plans) RecomputePlan(city_, plan);
  if (plans.size() > 1) {
    EXPECT_NE(text.find(std::to_string(plans.size()) + " Number of Pareto points\n"), std::string::npos);
    EXPECT_NE(text.find("\nSolution " + std::to_string(plans.size()) + "\n"), std::string::npos);
  } else {
    EXPECT_NE(text.find("\nSolution\n"), std::string::npos);
  }
}

// prn_sol bit 16: the ".rez" summary and one ".sol" file per reported plan, each array on one
// line.
TEST_F(ResultFiles, SolutionFilesAndSummary) {
  ASSERT_EQ(Run("prn_sol=19\n"), 0);
  const nlohmann::json json = Json("solution.json");
  const size_t plans = json["Solutions"].size();
  for (size_t i = 0; i < plans; ++i) {
    const std::string sol = ReadFile(Data("sol_" + std::to_string(i) + ".sol"));
    std::istringstream lines(sol);
    std::string line;
    std::getline(lines, line);
    int routes = 0, pairs = 0, entries = 0, sites = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d", &routes, &pairs, &entries, &sites), 4) << sol;
    const std::vector<int> counts = {pairs, pairs, routes, entries, entries, pairs};
    for (int n : counts) {
      std::getline(lines, line);
      std::istringstream values(line);
      int read = 0;
      for (std::string value; values >> value;) ++read;
      EXPECT_EQ(read, n) << line;
    }
    const size_t nodeStations = city_.NodeStations().size();
    for (size_t j = 0; j < 2 * nodeStations; ++j) std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("y ", 0), 0u) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Input data from directory <data/>");
  }
  EXPECT_FALSE(fs::exists(Data("sol_" + std::to_string(plans) + ".sol")));
  const std::string rez = ReadFile(Data("probl_1_1_0.rez"));
  EXPECT_TRUE(std::regex_match(rez, std::regex("m=2 pareto=0 [^]*\nBest value=-?[0-9]+\n"
                                               "Number of real iterations=60\n"
                                               "Number of real iterations of subproblems=[1-9][0-9]*\n"
                                               "Time solution=[0-9.e+-]+ sec\n")))
      << rez;
}

// A paper costs row "R1,R2 & value & capital & operating[ & power] \\ \hline" checked
// against a plan of the JSON file: its routes, and its objectives as far as "%g" shows them
// (the value negated in a Pareto row).
void ExpectPaperRow(const std::string& row, const nlohmann::json& plan, bool pareto) {
  std::string routes;
  for (const auto& r : plan["X"]["R_X"]) routes += (routes.empty() ? "" : ",") + r["r"].get<std::string>();
  const std::string end = " \\\\ \\hline";
  ASSERT_GT(row.size(), end.size()) << row;
  ASSERT_EQ(row.substr(row.size() - end.size()), end) << row;
  std::vector<std::string> fields;
  const std::string body = row.substr(0, row.size() - end.size());
  for (size_t at = 0;;) {
    const size_t next = body.find(" & ", at);
    fields.push_back(body.substr(at, next - at));
    if (next == std::string::npos) break;
    at = next + 3;
  }
  ASSERT_EQ(fields.size(), pareto ? 5u : 4u) << row;
  EXPECT_EQ(fields[0], routes);
  ExpectPrinted(std::stod(fields[1]), pareto ? -plan["CR"]["V"].get<double>() : plan["CR"]["V"].get<double>(), row);
  ExpectPrinted(std::stod(fields[2]), plan["CR"]["CC"].get<double>(), row);
  ExpectPrinted(std::stod(fields[3]), plan["CR"]["OC"].get<double>(), row);
}

// prn_sol bit 8: "paper.out" holds the frame of "solution.out", every plan's costs rows and
// then every plan's rows; a Pareto run's "paper_1.out" a row per plan with the objectives as
// the set holds them, then every plan's rows.
TEST_F(ResultFiles, PaperFiles) {
  ASSERT_EQ(Run("prn_sol=11\n"), 0);
  const std::string text = ReadFile(Data("solution.out"));
  const auto plans = Json("solution.json")["Solutions"];
  const std::string head = text.substr(0, text.find("\n\n", text.find("only_term=")) + 2);
  std::istringstream paper(ReadFile(Data("paper.out")));
  std::string line;
  for (std::string headLine; line.size() < head.size() && std::getline(paper, headLine);) line += headLine + "\n";
  EXPECT_EQ(line, head);
  const auto& params = city_.Params();
  for (const auto& plan : plans) {
    std::getline(paper, line);
    ExpectPaperRow(line, plan, false);
    std::getline(paper, line);
    EXPECT_EQ(line, "");
    std::getline(paper, line);
    const double cc = plan["CR"]["CC"], oc = plan["CR"]["OC"];
    EXPECT_EQ(line, common::Sprintf("Deviation: ucc=%g%% uoc=%g%%", std::round(cc * 100 / params.ucc),
                                    std::round(oc * 100 / params.uoc)));
  }
  const std::string rest(std::istreambuf_iterator<char>(paper), {});
  EXPECT_EQ(rest.rfind("\nSolution\n\n", 0), 0u) << rest;
  size_t solutions = 0;
  for (size_t at = rest.find("\nSolution\n\n"); at != std::string::npos; at = rest.find("\nSolution\n\n", at + 1)) ++solutions;
  EXPECT_EQ(solutions, plans.size());
  EXPECT_TRUE(std::regex_search(rest, std::regex("\\\\hline\n\n\nNumber of real iterations=60\nTime solution=[0-9.e+-]+ sec\n$")))
      << rest;

  ASSERT_EQ(Run("prn_sol=11\npareto=1\n"), 0);
  const auto paretoPlans = Json("pareto_1.json")["Solutions"];
  std::istringstream pareto(ReadFile(Data("paper_1.out")));
  for (const auto& plan : paretoPlans) {
    std::getline(pareto, line);
    ExpectPaperRow(line, plan, true);
  }
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(pareto), {}).rfind("\nSolution\n\n", 0), 0u);
}

// A result file that cannot be created is named in "errors.out" and fails the run (-60); the
// others are written.
TEST_F(ResultFiles, UncreatedResultFileIsNamed) {
  fs::create_directories(Data("solution.json"));
  ASSERT_EQ(Run(""), -60);
  EXPECT_TRUE(fs::exists(Data("solution.out")));
  EXPECT_EQ(ReadFile(Data("errors.out")), "Cannot create file <data/solution.json>\n");
}

// The plans' ".sol" files do not depend on the text report that they are written beside: when
// "solution.out" cannot be created they are written all the same, and a ".sol" file that
// cannot be created is named too; the run fails (-60). Pareto runs alike.
TEST_F(ResultFiles, SolutionFilesWithoutTheReport) {
  for (const std::string report : {"solution.out", "pareto_1.out"}) {
    SCOPED_TRACE(report);
    const std::string pareto = report == "solution.out" ? "" : "pareto=1\n";
    fs::remove(Data("errors.out"));
    fs::create_directories(Data(report));
    ASSERT_EQ(Run("prn_sol=19\n" + pareto), -60);
    const std::string json = report == "solution.out" ? "solution.json" : "pareto_1.json";
    const size_t plans = Json(json)["Solutions"].size();
    ASSERT_GT(plans, 0u);
    // A Pareto set numbers its files by slot: as many as it holds plans.
    std::vector<std::string> sols;
    for (const auto& entry : fs::directory_iterator(root_ / "data"))
      if (entry.path().extension() == ".sol") sols.push_back(entry.path().filename().string());
    EXPECT_EQ(sols.size(), plans);
    EXPECT_EQ(ReadFile(Data("errors.out")), "Cannot create file <data/" + report + ">\n");

    // With a ".sol" file blocked as well, both are named.
    ASSERT_FALSE(sols.empty());
    for (const std::string& sol : sols) fs::remove(Data(sol));
    fs::create_directories(Data(sols.front()));
    fs::remove(Data("errors.out"));
    ASSERT_EQ(Run("prn_sol=19\n" + pareto), -60);
    const std::string errors = ReadFile(Data("errors.out"));
    EXPECT_NE(errors.find("Cannot create file <data/" + report + ">\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Cannot create file <data/" + sols.front() + ">\n"), std::string::npos) << errors;
    fs::remove_all(Data(sols.front()));
    fs::remove_all(Data(report));
  }
}

// When the search finds nothing no result file is written and older ones stay.
TEST_F(ResultFiles, NothingFoundLeavesOlderFiles) {
  WriteFile(Data("solution.out"), "older\n");
  // Bounds that no plan meets.
  std::string probl = ReadFile(Data("probl.txt"));
  probl.replace(probl.find("15000000,2000000"), 16, "1,1");
  WriteFile(Data("probl.txt"), probl);
  ASSERT_EQ(Run("nit=5\n"), 0);
  EXPECT_EQ(ReadFile(Data("solution.out")), "older\n");
  EXPECT_FALSE(fs::exists(Data("solution.json")));
  EXPECT_NE(ReadFile(root_ / "debug_fpl.out").find("No solution is found\n"), std::string::npos);
}

}  // namespace
