/*
 * Holds a small city as a map from table-file name to file text, writes that map into a temporary
 * directory, and imports it into a TProblem. Tests may edit the map from CityTables before passing
 * it to WriteCity. ImportOwnTables then runs the problem's import steps in a fixed order. Each
 * step runs only while every earlier one returned 0, so the result is 0 or the first failing code.
 */
#pragma once
// A small valid city for the fleet problem's readers and writers, written into a fresh
// temporary directory, and the import steps that read it.
#include <map>
#include <string>

#include "common/testing/test_dir.h"
#include "fleetplan/problem/problem.h"

namespace fleet_test {

// Table files by name. Separator ','.
inline std::map<std::string, std::string> CityTables() {
  // With m=2 in probl.txt, each node station is listed by exactly two transformers. ND1 and ND2
  // are listed by TR1 and TR2, NT1 by TR1 and TR3, and NT2 and NS1 by TR2 and TR3, so none fails
  // the too-few check. ND1 has cost 0 at both TR1 and TR2, which makes its two existing links
  // equal m.
  return {
      {"probl.txt",
       "//1 row - m,ucc,uoc,dtp,form_ind\n"
       "2,5000000,1000000,1\n"},
      {"stations.txt",
       "// Format of rows\n"
       "Depot charger,DC,150,40000,2000\n"
       "Pantograph,PG,450,250000,9000\n"},
      {"buses.txt",
       "//Format of file 2 lines for each e-bus\n"
       "Solaris Urbino 12,E12,80,550000\n"
       "DC,PG\n"
       "Solaris Urbino 18,E18,130,750000\n"
       "PG\n"
       "MAN Lion,EML,85,600000\n"
       "DC\n"},
      {"cbuses.txt",
       "//Full name,Short name,Capacity\n"
       "Diesel 12m,D12,85\n"
       "Diesel 18m,D18,140.5\n"},
      {"nodes_st.txt",
       "//format of data 4 rows for each node\n"
       "Central depot,ND1,1\n"
       "DC\n"
       "2\n"
       "4\n"
       "North depot,ND2\n"
       "DC,PG\n"
       "0,0\n"
       "3,1\n"
       "Station square,NT1\n"
       "PG\n"
       "1\n"
       "2\n"
       "Airport,NT2\n"
       "PG\n"
       "0\n"
       "1\n"
       "Market,NS1\n"
       "PG,DC\n"
       "0,0\n"
       "1,1\n"},
      {"nodes_ch_time.txt",
       "// 1 row\n"
       "NT1\n"
       "12,15\n"
       "ND1\n"
       "240,250\n"
       "ND2\n"
       "200,210\n"
       "10,12.5\n"
       "NT2\n"
       "11,14\n"
       "NS1\n"
       "9,13\n"
       "230,220\n"},
      {"graph.txt",
       "// each row - stop\n"
       "Market stop,S1,NS1,3\n"
       "Central depot,D1,ND1,1\n"
       "Station square,T1,NT1,2\n"
       "North depot,D2,ND2,1\n"
       "Airport,T2,NT2,2\n"
       "Market 2,S2,NS1,3\n"},
      {"transf.txt",
       "//transf.txt data for transformers\n"
       "TP Central,TR1,1000,0,400\n"
       "ND1,ND2,NT1\n"
       "0,1500,2000\n"
       "TP North,TR2,1600,120000,0\n"
       "ND1,ND2,NT2,NS1\n"
       "0,800,2500,900\n"
       "TP South,TR3,1000,100000,0\n"
       "NT1,NT2,NS1\n"
       "1200,1000,700\n"},
      {"routes.txt",
       "//each route - 12 rows\n"
       "Line 1,R1,1,0.2\n"
       "D1,T1,S1,T2,S2,T1\n"
       "5,2,3,4,3\n"
       "E12,E18\n"
       "0,0\n"
       "200,250\n"
       "1,1.2\n"
       "50,55\n"
       "60,65\n"
       "D12\n"
       "4\n"
       "60\n"},
      {"tdepots.txt",
       "//each record - 1 row\n"
       "D1,30\n"
       "D2,45.5\n"},
      {"buses1.txt", "// special type 1\nE18\n"},
      {"buses2.txt", "// special type 2\nEML\n"},
      {"nodes_nm.txt",
       "//each record - 2 rows\n"
       "E12\n"
       "T1,T2\n"},
  };
}

// Writes each entry as a file under its map key; the default argument writes the unchanged city.
inline void WriteCity(const testing_support::TempDir& dir,
                      const std::map<std::string, std::string>& tables = CityTables()) {
  for (const auto& [name, content] : tables) dir.Write(name, content);
}

// The import steps of this part of the engine, in the import's order; the first failure
// ends them. (The route tables have their own tests.)
inline int ImportOwnTables(fleetplan::TProblem& p, char separator = ',') {
  // Every step writes its message into the problem's own error text, the same place
  // CheckTransformers fills, so a test can read the failure from p.ErrorMessage().
  std::string* out = &p.ErrorMessage();
  int rc = p.ImportParam(separator, out);
  if (rc == 0) rc = p.ImportStations(separator, out);
  if (rc == 0) rc = p.ImportBuses(separator, out);
  if (rc == 0) rc = p.ImportCBuses(separator, out);
  if (rc == 0) rc = p.ImportNodesStation(separator, out);
  if (rc == 0) rc = p.ImportNodesStationTime(separator, out);
  if (rc == 0) rc = p.ImportGraph(separator, out);
  if (rc == 0) rc = p.ImportTransformers(separator, out);
  // The check must follow the transformer import, since it reads the imported transformers. It
  // also uses the node stations, which are imported earlier, and m from the parameters.
  if (rc == 0) rc = p.CheckTransformers();
  if (rc == 0) rc = p.ImportNodesOblige(separator, out);
  if (rc == 0) rc = p.ImportDepots(separator, out);
  // Each special type is imported and then set from the tables' list for that type before the next
  // type starts. A failure in type 1 therefore skips type 2.
  for (int type = 1; type <= 2 && rc == 0; ++type) {
    rc = p.ImportBusesType(type, separator, out);
    if (rc == 0) p.SetBusesType(type, p.Tables().SpecialBuses(type));
  }
  // FormOld runs last, only after every table above has been read.
  if (rc == 0) rc = p.FormOld();
  return rc;
}

}  // namespace fleet_test
