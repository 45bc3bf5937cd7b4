/*
 * Breaks one table of a small route city at a time and checks that importing it fails with one
 * exact return code and one exact "errors.out" text. Each case starts from a fresh copy of either
 * the route table set or the indicator table set and edits it in place through a callback, usually
 * with ReplaceLine. The tables are then written to their own temporary directory, imported with
 * ',' as separator, and the code and error text compared. WithDir fills the directory path into
 * the expected message before that comparison.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "route_fixture.h"

using fleet_test::IndicatorCityTables;
using fleet_test::RouteCityTables;
using fleet_test::WriteTables;
using testing_support::TempDir;

namespace {

using Tables = std::map<std::string, std::string>;

// Replaces the one line `from` of a table by `to`.
void ReplaceLine(Tables& tables, const std::string& file, const std::string& from,
                 const std::string& to) {
  // at() throws if the table is not in the set, so a case can only edit a file that the chosen set
  // has.
  std::string& text = tables.at(file);
  // Searching for `from` followed by a newline makes the match end where a line ends; only the
  // first such match is changed.
  const size_t at = text.find(from + "\n");
  // When the line is not found the helper stops before replacing, so the test fails rather than
  // importing an unchanged table.
  ASSERT_NE(at, std::string::npos) << from;
  // Only `from.size()` characters are replaced, so the line keeps its newline: "R2" becomes "R7"
  // and the next line still starts on its own row.
  text.replace(at, from.size(), to);
}

// Replaces every "<DIR>" in the text by `dir`, e.g. "<<DIR>/routes.txt>" with dir "/tmp/a" gives
// "</tmp/a/routes.txt>".
std::string WithDir(std::string text, const std::string& dir) {
  // The search resumes after the inserted text, so a directory path that itself holds "<DIR>" is
  // not expanded again.
  for (size_t at = text.find("<DIR>"); at != std::string::npos; at = text.find("<DIR>", at)) {
    text.replace(at, 5, dir);
    at += dir.size();
  }
  return text;
}

// Every failing table gets one exact code and one exact "errors.out" text; <DIR> stands
// for the data directory.
TEST(RouteErrors, SingleFileMutations) {
  // One mutation: `what` labels the trace, `mutate` edits the tables before they are written,
  // `code` is the expected return of Import and `message` the expected "errors.out" text without
  // its final newline.
  struct Case {
    const char* what;
    bool indicators;  // the form_ind 0 table set
    std::function<void(Tables&)> mutate;
    int code;
    std::string message;
  };
  // Each case breaks one table; the message names the offending row as read, its line number in
  // that file, and the file.
  const std::vector<Case> cases = {
      {"unknown stop", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "D1,T1,S1,T2,S2,T1", "D1,T1,S9,T2,S2,T1"); },
       ~2,
       "Not found <S9> in set of stops in <D1,T1,S9,T2,S2,T1> line 3 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"-1 as an eligible e-bus", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "E12,E18", "E12,-1"); }, -6,
       "Empty entry <-1> at position 2 in set of e-buses in <E12,-1> line 5 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"-1 as a conventional type", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "D18,D12", "D18,-1"); }, -33,
       "Empty entry <-1> at position 2 in set of conventional buses in <D18,-1> line 23 of "
       "file\nin file <<DIR>/routes.txt>"},
      {"zero headway", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "Line 1,R1,1,15", "Line 1,R1,1,0"); }, -15,
       "Value <0> is not greater than <0>\n in <Line 1,R1,1,0> line 2 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"zero cycle duration", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "50,55", "0,55"); }, -15,
       "Value <0> is not greater than <0>\n in <0,55> line 9 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"old e-buses without their cycle duration", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "50,0", "0,0"); }, -21,
       "Value <0> is not greater than <0>\n in <0,0> line 22 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"conventional cycle of zero", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "60", "0"); }, -31,
       "Value <0> is not greater than <0>\n in <0> line 13 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"no conventional vehicles", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "4", "0"); }, -32,
       "Value <0> is less than <1>\n in <0> line 12 of file\nin file <<DIR>/routes.txt>"},
      {"old e-buses out of range", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "2,0", "2,101"); }, -16,
       "Value <101> is greater than <100>\n in <2,101> line 18 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"distance row of the wrong length", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "5,2,3,4,3", "5,2,3,4"); }, -3,
       "There is no sufficient data (4 != 5) in <5,2,3,4> line 4 of file\n"
       "in file <<DIR>/routes.txt>"},
      {"duplicate route name", false,
       [](Tables& t) { ReplaceLine(t, "routes.txt", "Line 3,R3,1.5,100", "Line 3,R1,1.5,100"); },
       -12, "Duplicate name <R1> in set of routes\nin file <<DIR>/routes.txt>"},
      {"odd row count", false,
       [](Tables& t) { t["routes.txt"] += "extra\n"; }, -1000,
       "Number of rows=37 is not a multiple of 12 in file <<DIR>/routes.txt>"},
      {"missing route table", false, [](Tables& t) { t.erase("routes.txt"); }, -1000,
       "Cannot open file <<DIR>/routes.txt>"},
      {"route with old e-buses without croutes record", false,
       [](Tables& t) { t.erase("croutes.txt"); }, -34,
       "There is no record of old charging stations for route <R2> with old e-buses\n"
       "in file <<DIR>/croutes.txt>"},
      {"old station not allowed at the stop", false,
       [](Tables& t) { ReplaceLine(t, "croutes.txt", "DC,PG,-1,-1", "DC,DC,-1,-1"); }, -36,
       "Charging station <DC> is not allowed at node station <NT2> of stop <T2> in "
       "<DC,DC,-1,-1> line 3 of file\nin file <<DIR>/croutes.txt>"},
      {"croutes record twice", false,
       [](Tables& t) { t["croutes.txt"] += "R2\nDC,-1,-1,-1\n"; }, -38,
       "Duplicate data for route <R2> in <R2> line 4 of file\nin file <<DIR>/croutes.txt>"},
      {"croutes unknown route", false,
       [](Tables& t) { ReplaceLine(t, "croutes.txt", "R2", "R7"); }, -904,
       "Not found <R7> in set of routes in <R7> line 2 of file\nin file <<DIR>/croutes.txt>"},
      {"kroutes unknown route", false,
       [](Tables& t) { t["kroutes.txt"] = "//each record - 1 row\nR9,2\n"; }, -605,
       "Not found <R9> in set of routes in <R9,2> line 2 of file\nin file <<DIR>/kroutes.txt>"},
      {"kroutes names a route twice", false,
       [](Tables& t) { t["kroutes.txt"] = "//each record - 1 row\nR1,2\nR1,3\n"; }, -606,
       "Duplicate data for route <R1> in <R1,3> line 3 of file\nin file <<DIR>/kroutes.txt>"},
      {"kroutes route with old e-buses", false,
       [](Tables& t) { t["kroutes.txt"] = "R2,2\n"; }, -607,
       "Is not applicable for route <R2> with old e-buses in <R2,2> line 1 of file\n"
       "in file <<DIR>/kroutes.txt>"},
      {"kroutes without cycles", false,
       [](Tables& t) { t["kroutes.txt"] = "R1,0\n"; }, -15,
       "Value <0> is less than <1>\n in <R1,0> line 1 of file\nin file <<DIR>/kroutes.txt>"},
      {"eroutes record twice", true,
       [](Tables& t) { ReplaceLine(t, "eroutes.txt", "R1", "R2"); }, -905,
       "Duplicate data for route <R2> in <R2> line 5 of file\nin file <<DIR>/eroutes.txt>"},
      {"eroutes missing", true, [](Tables& t) { t.erase("eroutes.txt"); }, -1000,
       "Cannot open file <<DIR>/eroutes.txt>"},
      {"eroutes row too short", true,
       [](Tables& t) {
         // The eroutes row of nine flags is cut to four, so the import rejects it with -7.
         ReplaceLine(t, "eroutes.txt", fleet_test::CharRow("010101110"),
                     fleet_test::CharRow("0101"));
       },
       -7, "Value 4 is in array <> in <0,1,0,1> line 9 of file\nin file <<DIR>/eroutes.txt>"},
  };
  // Every case builds its tables and directory anew, so neither an earlier edit nor an earlier
  // "errors.out" can reach the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tables tables = c.indicators ? IndicatorCityTables() : RouteCityTables();
    c.mutate(tables);
    TempDir dir("route_mutation");
    WriteTables(dir, tables);
    fleetplan::TProblem p(dir.str());
    // Import stops at the first error it meets, so each case expects a single message.
    EXPECT_EQ(p.Import(','), c.code);
    // "errors.out" ends with a newline after the message, which the case texts leave out.
    const std::string expected = WithDir(c.message, dir.str()) + "\n";
    EXPECT_EQ(dir.Read("errors.out"), expected);
  }
}

}  // namespace
