#pragma once
// Problems for the plan tests: the example city with small search settings, and small
// generated networks written as text tables.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "common/testing/test_dir.h"
#include "fleetplan/problem/problem.h"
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

// A small network with what the generation must survive: route R2 has no valid e-bus type
// (its interval bound is too short), every feasible type of R3 has old e-buses, node station
// NT1 allows three station types, route R4 is repeated once, and E2 (special mark 1) cannot
// drive R1's or R4's cycle without charging.
inline std::map<std::string, std::string> PlanNetworkTables() {
  return {
      {"probl.txt", "//m,ucc,uoc,dtp,form_ind\n2,5000000,600000,12,1\n"},
      {"stations.txt",
       "// stations\n"
       "Depot charger,DC,150,60000,3000\n"
       "Pantograph,PG,450,320000,12000\n"
       "Fast plug,FC,300,150000,8000\n"},
      {"buses.txt",
       "// e-buses\n"
       "Bus one,E1,80,500000\nDC,PG\n"
       "Bus two,E2,100,650000\nPG,FC\n"
       "Bus three,E3,60,400000\nFC,DC,PG\n"},
      {"cbuses.txt", "//cbuses\nDiesel,D12,90\nLong diesel,D18,140\n"},
      {"nodes_st.txt",
       "// node stations\n"
       "Depot yard,ND,2\nDC,PG\n2,0\n8,2\n"
       "Terminal one,NT1,3\nPG,FC,DC\n0,0,0\n2,2,2\n"
       "Terminal two,NT2,1\nPG\n0\n2\n"
       "Stop one,NS1,2\nFC,PG\n0,0\n1,1\n"
       "Stop two,NS2,1\nPG\n0\n1\n"},
      {"nodes_ch_time.txt",
       "// times\n"
       "ND\n240,200\n30,35,40\n"
       "NT1\n8,9,10\n7,6\n60,50\n"
       "NT2\n8,9,10\n"
       "NS1\n5,6\n6,7,8\n"
       "NS2\n6,7,8\n"},
      {"graph.txt",
       "// nodes\n"
       "Depot,D,ND,1\nTerminal one,T1,NT1,2\nTerminal two,T2,NT2,2\n"
       "Stop one,S1,NS1,3\nStop two,S2,NS2,3\n"},
      {"transf.txt",
       "// transformers\n"
       "North,TR1,3000,0,500\nND,NT1,NT2,NS1,NS2\n5000,6000,7000,8000,9000\n"
       "Centre,TR2,2000,90000,0\nND,NT1,NT2,NS1,NS2\n4000,5000,6000,7000,8000\n"
       "South,TR3,1500,80000,0\nNT1,NT2,NS1,NS2\n3000,4000,5000,6000\n"},
      {"routes.txt",
       "//each route - 12 rows\n"
       "Line one,R1,1,10\nD,T1,S1,T2,S2,T1\n3,2,2,3,2\nE1,E2\n0,0\n200,6\n40000,45000\n50,55\n60,65\n"
       "D12\n8\n60\n"
       "Line two,R2,1,0.5\nD,T2,S2,T1,S1,T2\n3,2,2,3,2\nE1,E3\n0,0\n200,200\n40000,30000\n50,45\n60,55\n"
       "D12\n3\n60\n"
       "Line three,R3,1.2,12\nD,T1,S2,T2,S1,T1\n4,2,3,2,2\nE1,E3,E2\n1,1,0\n200,200,1\n40000,30000,45000\n"
       "55,50,60\n65,60,70\nD12,D18\n3,2\n66,70\n"
       "Line four,R4,0.9,14\nD,T2,S1,T1,S2,T2\n3,2,2,3,2\nE2,E3\n0,0\n6,200\n45000,30000\n58,52\n"
       "64,60\nD18\n3\n70\n"},
      {"croutes.txt", "//old stations\nR3\nDC,PG,-1,PG,-1\nDC,-1,-1,-1,FC\n"},
      {"kroutes.txt", "//repeated\nR4,2\n"},
      {"tdepots.txt", "//depots\nD,480\n"},
  };
}

inline std::unique_ptr<fleetplan::TProblem> ImportPlanNetwork(const testing_support::TempDir& dir,
                                                              const fleetplan::FleetSettings& settings) {
  for (const auto& [name, content] : PlanNetworkTables()) dir.Write(name, content);
  return ImportPlanProblem(dir, settings);
}

}  // namespace fleet_test
