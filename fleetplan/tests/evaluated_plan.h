#pragma once
// A plan of the existing fleet on a hand-computed network (evaluation_network.h), evaluated
// at chosen numbers of e-buses, and what a writer puts into a file.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"
#include "fleetplan/search/subproblem.h"
#include "fleetplan/tests/evaluation_network.h"

namespace fleet_test {

struct EvaluatedPlan {
  std::unique_ptr<fleetplan::TProblem> problem;
  std::unique_ptr<fleetplan::TSolution> plan;  // null when the tables or the numbers fail

  EvaluatedPlan(const testing_support::TempDir& dir, const std::map<std::string, std::string>& tables, int prnSol,
                std::vector<float> numbers) {
    for (const auto& [name, content] : tables) dir.Write(name, content);
    auto settings = CitySettings();
    settings.nov_sub = 0;  // positions are taken as they are
    settings.prn_sol = prnSol;
    problem = ImportPlanProblem(dir, settings);
    if (!problem) return;
    plan = std::make_unique<fleetplan::TSolution>(problem.get());
    float objectives[4];
    plan->FromOld(objectives);
    fleetplan::TSubProblem subproblem(*plan);
    if (!fleetplan::SubProblemObjective(subproblem, numbers.data(), static_cast<int>(numbers.size()), objectives, 3))
      plan.reset();
  }
};

template <class Write>
std::string Written(Write write) {
  std::FILE* file = std::tmpfile();
  write(file);
  std::rewind(file);
  std::string text(1 << 16, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

}  // namespace fleet_test
