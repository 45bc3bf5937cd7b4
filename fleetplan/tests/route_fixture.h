/*
 * Builds the small city's route tables in memory as file name to text, for tests that write them
 * into a temporary directory, import them and inspect the resulting problem. `RouteCityTables`
 * extends `CityTables` with vehicle types, twelve-row route records and one charging record.
 * `IndicatorCityTables` turns that set into the read-indicator form, with ten-row routes and
 * explicit drive-indicator matrices. `ReadAllFiles` snapshots a directory for byte comparisons,
 * and `RouteNamed` and `Matrix` fetch an imported route and one of its indicator matrices.
 */
#pragma once
// The small city of city_fixture.h with its routes: three routes from two depots, one of
// them (R2) with old e-buses and its "croutes.txt" record, and a minibus type for R3.
// The drive-indicator form (form_ind 0) has "routesi.txt" and "eroutes.txt" instead.
#include <filesystem>
#include <map>
#include <string>

#include "city_fixture.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"

namespace fleet_test {

// "0110" -> "0,1,1,0": a drive-indicator row.
inline std::string CharRow(const std::string& chars, char separator = ',') {
  // A separator goes before every character but the first, so "01" gives "0,1" and an empty string
  // gives an empty row.
  std::string row;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) row += separator;
    row += chars[i];
  }
  return row;
}

inline std::map<std::string, std::string> RouteCityTables() {
  // Starts from the city's own tables and adds or overwrites only the route files, so the graph
  // and stations stay as `city_fixture.h` defines them.
  auto tables = CityTables();
  tables["cbuses.txt"] =
      "//Full name,Short name,Capacity\n"
      "Diesel 12m,D12,85\n"
      "Diesel 18m,D18,140.5\n"
      "Minibus,M30,30\n";
  tables["routes.txt"] =
      "//each route - 12 rows\n"
      "Line 1,R1,1,15\n"           // line 2
      "D1,T1,S1,T2,S2,T1\n"        // 3
      "5,2,3,4,3\n"                // 4
      "E12,E18\n"                  // 5
      "0,0\n"                      // 6
      "200,1\n"                    // 7
      "1,1.2\n"                    // 8
      "50,55\n"                    // 9
      "60,65\n"                    // 10
      "D12\n"                      // 11
      "4\n"                        // 12
      "60\n"                       // 13
      "Line 2,R2,0.8,10\n"         // 14
      "D2,T2,S1,T1,T2\n"           // 15
      "6,4,4,8\n"                  // 16
      "E12,EML\n"                  // 17
      "2,0\n"                      // 18
      "10,40\n"                    // 19
      "1.1,0.9\n"                  // 20
      "40,45\n"                    // 21
      "50,0\n"                     // 22
      "D18,D12\n"                  // 23
      "2,3\n"                      // 24
      "50,55\n"                    // 25
      "Line 3,R3,1.5,100\n"        // 26
      "D1,T1,T2,T1\n"              // 27
      "5,10,20\n"                  // 28
      "E12,EML\n"                  // 29
      "0,0\n"                      // 30
      "25,300\n"                   // 31
      "1.3,1\n"                    // 32
      "70,60\n"                    // 33
      "0,0\n"                      // 34
      "M30\n"                      // 35
      "10\n"                       // 36
      "70\n";                      // 37
  // One record: the route's short name, then one entry per charging station, with -1 where nothing
  // is assigned.
  tables["croutes.txt"] =
      "//each record - 2 rows\n"
      "R2\n"
      "DC,PG,-1,-1\n";
  return tables;
}

// The same routes with read drive indicators.
inline std::map<std::string, std::string> IndicatorCityTables() {
  auto tables = RouteCityTables();
  // Setting form_ind to 0 selects the read-indicator form; routes.txt is erased so that only
  // routesi.txt describes the routes.
  tables["probl.txt"] = "//1 row - m,ucc,uoc,dtp,form_ind\n2,5000000,1000000,1,0\n";
  tables.erase("routes.txt");
  // Each record drops the distances row and the row after the old e-bus counts, leaving ten rows.
  tables["routesi.txt"] =
      "//each route - 10 rows\n"
      "Line 1,R1,1,15\n"
      "D1,T1,S1,T2,S2,T1\n"
      "E12,E18\n"
      "0,0\n"
      "1,1.2\n"
      "50,55\n"
      "60,65\n"
      "D12\n"
      "4\n"
      "60\n"
      "Line 2,R2,0.8,10\n"
      "D2,T2,S1,T1,T2\n"
      "E12,EML\n"
      "2,0\n"
      "1.1,0.9\n"
      "40,45\n"
      "50,0\n"
      "D18,D12\n"
      "2,3\n"
      "50,55\n"
      "Line 3,R3,1.5,100\n"
      "D1,T1,T2,T1\n"
      "E12,EML\n"
      "0,0\n"
      "1.3,1\n"
      "70,60\n"
      "0,0\n"
      "M30\n"
      "10\n"
      "70\n";
  // Per route: its short name, then one flattened square matrix per listed e-bus type, 4x4, 5x5
  // and 3x3 for the 4, 5 and 3 stops of R2, R1 and R3. The records are not in routesi.txt order.
  tables["eroutes.txt"] = "// 1 row\n"
                          "R2\n" + CharRow("0110101010010110") + "\n" +
                          CharRow("0000000000000000") + "\n" +
                          "R1\n" + CharRow("0111110111110111110111110") + "\n" +
                          CharRow(std::string(25, '0')) + "\n" +
                          "R3\n" + CharRow("010101110") + "\n" + CharRow("000000000") + "\n";
  return tables;
}

inline void WriteTables(const testing_support::TempDir& dir,
                        const std::map<std::string, std::string>& tables) {
  for (const auto& [name, content] : tables) dir.Write(name, content);
}

// Every file of the directory by name, for byte comparisons.
inline std::map<std::string, std::string> ReadAllFiles(const testing_support::TempDir& dir) {
  std::map<std::string, std::string> files;
  // Only the top level of the directory is listed; the map's name order makes the comparison
  // independent of iteration order.
  for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(name);
  }
  return files;
}

inline const fleetplan::TRoute& RouteNamed(const fleetplan::TProblem& p, const std::string& name) {
  // The route must exist, since the lookup result is dereferenced directly.
  return *fleetplan::FindRouteByShortName(p.Tables(), name);
}

inline std::string Matrix(const fleetplan::TRoute& route, int i) {
  const auto e = route.e_rb(i);
  // Copies the elements into a string so a matrix can be compared with a literal such as
  // "010101110".
  return std::string(e.begin(), e.end());
}

}  // namespace fleet_test
