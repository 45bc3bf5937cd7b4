#pragma once
// The hand-computed network of the evaluation and link tests: one route R whose old e-bus
// types E1 and E2 form two pairs (E1 charges at the depot D, E2 at terminals T1 and T2,
// whose node stations have no old stations), a conventional fleet of 4 x 60 passengers,
// and two transformers: TA (1000 kW, 300 already drawn) and TB (1000 kW, 50,000 to build).
#include <map>
#include <string>

#include "fleetplan/tests/plan_fixture.h"

namespace fleet_test {

inline std::map<std::string, std::string> EvaluationTables(float ucc, float uoc, bool secondRoute) {
  std::map<std::string, std::string> t = {
      {"probl.txt", "//m,ucc,uoc,dtp,form_ind\n2," + std::to_string(ucc) + "," + std::to_string(uoc) + ",12,1\n"},
      {"stations.txt", "// stations\nDepot charger,DC,100,1000,10\nPantograph,PG,200,5000,50\n"},
      {"buses.txt", "// e-buses\nBus one,E1,50,100000\nDC\nBus two,E2,80,150000\nPG\n"},
      {"cbuses.txt", "//cbuses\nDiesel,D12,60\nMidi,D8,40\n"},
      {"nodes_st.txt",
       "// node stations\nDepot yard,ND,1\nDC\n1\n4\nTerminal one,NT1,1\nPG\n0\n2\nTerminal two,NT2,1\nPG\n0\n2\n"},
      {"nodes_ch_time.txt", "// times\nND\n120\nNT1\n6\nNT2\n8\n"},
      {"graph.txt", "// nodes\nDepot,D,ND,1\nTerminal one,T1,NT1,2\nTerminal two,T2,NT2,2\n"},
      {"transf.txt",
       "// transformers\nLoaded,TA,1000,0,300\nNT1,NT2\n1000,2000\nNew,TB,1000,50000,0\nNT1,NT2\n1500,2500\n"},
      {"routes.txt",
       "//each route - 12 rows\n"
       "Line,R,1,20\nD,T1,T2,T1\n2,5,5\nE1,E2\n1,1\n100,100\n2000,2500\n40,45\n50,60\nD12\n4\n40\n"},
      {"croutes.txt", "//old stations\nR\nDC,-1,-1\n-1,PG,PG\n"},
      {"tdepots.txt", "//depots\nD,480\n"},
  };
  if (secondRoute) {
    t["routes.txt"] += "Second,R2,1,100\nD,T2,T1,T2\n2,5,5\nE1\n1\n100\n2000\n40\n50\nD8\n3\n40\n";
    t["croutes.txt"] += "R2\nDC,-1,-1\n";
  }
  return t;
}

}  // namespace fleet_test
