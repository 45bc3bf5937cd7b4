#pragma once
// Problems for the plan tests: the example city with small search settings, and small
// generated networks written as text tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/testing/test_dir.h"
#include "fleetplan/problem.h"
#include "fleetplan/tests/example_dirs.h"

namespace fleet_test {

// The settings of examples/city/probl.ini with a short search.
inline fleetplan::FleetSettings CitySettings() {
  fleetplan::FleetSettings s;
  s.np = 20;
  s.nit = 30;
  s.nit_non = 30;
  s.nit_sub = 10;
  s.npt_sub = 5;
  s.nov_sub = 1;
  s.np_sub = 10;
  s.nit_non_sub = 100;
  s.heur_link = 1;
  s.nith_link = 1;
  s.meth = 0;
  s.n_add = 1;
  s.iter = 4;
  s.typ_calc = 0;
  s.itk = 20;
  s.prn_sol = 3;
  s.gen_old = 1;
  s.mod_prob = 1;
  s.pr_ceil_pso = 0.5f;
  s.pr_ceil_rnd = 0.1f;
  s.max_time = 120;
  s.w = 0.729f;
  s.fiP = 1.49445f;
  s.fiG = 1.49445f;
  return s;
}

// Imports the tables of `dir`, then the validity test and the bus bound, as a run does
// before any plan.
inline std::unique_ptr<fleetplan::TProblem> ImportPlanProblem(const testing_support::TempDir& dir,
                                                              const fleetplan::FleetSettings& settings) {
  auto problem = std::make_unique<fleetplan::TProblem>(dir.str(), 2, settings);
  const int rc = problem->Import(',');
  EXPECT_EQ(rc, 0) << problem->ErrorMessage();
  if (rc != 0) return nullptr;
  problem->IsValidData(nullptr);
  problem->FormMaxBuses();
  return problem;
}

inline std::unique_ptr<fleetplan::TProblem> ImportCity(const testing_support::TempDir& dir,
                                                       const fleetplan::FleetSettings& settings = CitySettings()) {
  CopyExample("city", dir);
  return ImportPlanProblem(dir, settings);
}

}  // namespace fleet_test
