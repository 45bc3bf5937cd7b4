/*
 * Checks the import of the stations table from stations.txt in a problem's directory, with an
 * exact code and message for each failure. It then checks a station's text row and JSON object,
 * name setting and short-name lookup of plain elements, and the bus list a station takes from a
 * bit set.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/sets/bit_set.h"
#include "common/table/problem_base.h"
#include "common/table/station.h"
#include "common/testing/test_dir.h"

using testing_support::TempDir;

namespace {

struct ImportCase {
  std::string name;
  const char* content;  // null: no file
  int code;
  std::string message;  // "<path>" stands for the file's path
};

TEST(ImportStations, ErrorsCarryExactCodesAndMessages) {
  // Expected codes: -1000 when there is no usable row, and -3 for a short or unparsable row; a row
  // of four values is reported at item 6, one past the five fields. A power not above 0 or a
  // negative cost gives -15, and a repeated short or full name gives -12 or -13. A repeated full
  // name is reported even when that row's power is also bad, so names are checked before values.
  const std::vector<ImportCase> cases = {
      {"missing", nullptr, -1000, "Cannot open file <<path>>"},
      {"empty", "", -1000, "Cannot open file <<path>>"},
      {"comments", "// name,short,kW,cap,ope\n// more\n", -1000,
       "There is no sufficient rows in file <<path>>"},
      {"short_row", "// c\nDepot,D,150,1000,20\nFast,F,150,1000\n", -3,
       "Invalid data for 6 item in <Fast,F,150,1000> line 3 of file"},
      {"bad_number", "Depot,D,abc,1000,20\n", -3,
       "Invalid data for 3 item in <Depot,D,abc,1000,20> line 1 of file"},
      {"zero_power", "Depot,D,0,1000,20\n", -15,
       "Value <0> is not greater than <0>\n in <Depot,D,0,1000,20> line 1 of file"},
      {"negative_cost", "Depot,D,50,-5,20\n", -15,
       "Value <-5> is less than <0>\n in <Depot,D,50,-5,20> line 1 of file"},
      {"dup_short", "Depot,D,150,1000,20\nFast,D,300,2000,30\n", -12,
       "Duplicate name <D> in set of charging stations"},
      {"dup_full", "Depot,D,150,1000,20\nDepot,F,300,2000,30\n", -13,
       "Duplicate name <Depot> in set of charging stations"},
      // The short name is checked first, then the full name, both before the values.
      {"dup_both", "Depot,D,150,1000,20\nDepot,D,300,2000,30\n", -12,
       "Duplicate name <D> in set of charging stations"},
      {"dup_full_bad_power", "Depot,D,150,1000,20\nFast,F,1,1,1\nDepot,S,0,1,1\n", -13,
       "Duplicate name <Depot> in set of charging stations"},
      // Short and full names are separate sets.
      {"names_cross", "D,X,150,1000,20\nX,D,1,1,1\n", 0, ""},
      {"empty_line", "Depot,D,150,1000,20\n\nFast,F,1,1,1\n", 0, ""},  // the empty line ends the table
  };
  for (const ImportCase& c : cases) {
    TempDir dir("stations_" + c.name);
    if (c.content) dir.Write("stations.txt", c.content);
    common::TProblemBase problem(dir.str());
    std::string out;
    EXPECT_EQ(problem.ImportStations(',', &out), c.code) << c.name;
    std::string expected = c.message;
    // Only the first <path> is replaced; each message holds at most one.
    if (auto p = expected.find("<path>"); p != std::string::npos)
      expected.replace(p, 6, dir.File("stations.txt"));
    EXPECT_EQ(out, expected) << c.name;
  }
}

// Rows end in CRLF, a comment marker inside a name is kept as part of the name, a 300-character
// name is read whole and 1e3 parses as a real.
TEST(ImportStations, ReadsRowsWithCommentsCrlfAndOddNames) {
  TempDir dir("stations_ok");
  const std::string longName(300, 'L');
  dir.Write("stations.txt",
            "// full name,short name,power,capital cost,operating cost\r\n"
            "Depot station,DS,150,1000,20\r\n"
            "Pantograph // roof,PG,450.5,2500,35.25\r\n" +
                longName + ",LONG,1e3,0,0\r\n");
  common::TProblemBase problem(dir.str());
  std::string out;
  ASSERT_EQ(problem.ImportStations(',', &out), 0) << out;
  const auto& st = problem.Stations();
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0]->GetName(), "Depot station");
  EXPECT_EQ(st[0]->GetShortName(), "DS");
  EXPECT_FLOAT_EQ(st[0]->GetPower(), 150);
  EXPECT_FLOAT_EQ(st[0]->GetCapitalCost(), 1000);
  EXPECT_FLOAT_EQ(st[0]->GetOperatingCost(), 20);
  EXPECT_EQ(st[1]->GetName(), "Pantograph // roof");
  EXPECT_FLOAT_EQ(st[1]->GetOperatingCost(), 35.25f);
  EXPECT_EQ(st[2]->GetName(), longName);
  // Each station's number is its position in the table.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(st[i]->GetNum(), i);
  EXPECT_EQ(common::FindByShortName(st, "PG"), 1);
  EXPECT_EQ(common::FindByName(st, "Depot station"), 0);
}

// A station written with ';' reads back with ';' to exactly the same float, 0.1f.
TEST(Stations, TextRowRoundTrips) {
  TempDir dir("stations_write");
  common::TStation station("Fast");
  station.SetShortName("F");
  station.SetValues(150.25f, 1000, 0.1f);
  {
    auto f = platform::OpenFile(dir.File("stations.txt"), "w");
    station.ToJson(f.get(), ';', false);
  }
  EXPECT_EQ(dir.Read("stations.txt"), "Fast;F;150.25;1000;0.1\n");
  common::TProblemBase problem(dir.str());
  std::string out;
  ASSERT_EQ(problem.ImportStations(';', &out), 0) << out;
  EXPECT_EQ(problem.Stations()[0]->GetOperatingCost(), 0.1f);
}

// The JSON object has one key per line with two spaces of indent and must also parse as JSON; with
// no file the writer returns -1.
TEST(Stations, JsonObjectHasSevenLines) {
  TempDir dir("stations_json");
  common::TStation station("Fast");
  station.SetShortName("F");
  station.SetValues(150, 1000, 20);
  {
    auto f = platform::OpenFile(dir.File("station.json"), "w");
    EXPECT_EQ(station.ToJson(f.get(), ';', true), 0);
  }
  const std::string json = dir.Read("station.json");
  EXPECT_EQ(json,
            "{\n"
            "  \"fn_c\": \"Fast\",\n"
            "  \"sn_c\": \"F\",\n"
            "  \"po_c\": 150,\n"
            "  \"cc_cap_c\": 1000,\n"
            "  \"cc_ope_c\": 20\n"
            "}\n");
  const nlohmann::json j = nlohmann::json::parse(json);
  EXPECT_EQ(j["fn_c"], "Fast");
  EXPECT_EQ(j["po_c"], 150);
  EXPECT_EQ(station.ToJson(nullptr, ';', true), -1);
}

TEST(Elements, NamesAndLookups) {
  common::TElem e("Full", "S");
  // An empty full name leaves the old one in place.
  e.SetName("");
  EXPECT_EQ(e.GetName(), "Full");
  e.SetName("Other");
  EXPECT_EQ(e.GetName(), "Other");
  std::vector<std::unique_ptr<common::TElem>> list;
  list.push_back(std::make_unique<common::TElem>("a", "A1"));
  list.push_back(nullptr);
  list.push_back(std::make_unique<common::TElem>("b", "A10"));
  EXPECT_EQ(common::FindByShortName(list, "A1"), 0);
  EXPECT_EQ(common::FindByShortName(list, "A10"), 2);
  EXPECT_EQ(common::FindByShortName(list, "A"), -1);
  EXPECT_EQ(common::FindByShortName(list, ""), -1);
  // A view of the first two entries hides A10 at position 2; the null at position 1 counts toward
  // the two.
  EXPECT_EQ(common::FindByShortName(common::ElemListView(list, 2), "A10"), -1);
}

}  // namespace

namespace {

// Buses come out in ascending order, whatever order they were added in; an empty set is refused
// with false and leaves no buses.
TEST(Stations, SetBusesTakesTheMembersInOrder) {
  common::TStation station("S");
  common::TMyBitSet buses(20);
  for (int k : {12, 3, 7}) buses.Add(k);
  EXPECT_TRUE(station.SetBuses(buses));
  EXPECT_EQ(station.GetBuses(), (std::vector<int32_t>{3, 7, 12}));
  EXPECT_FALSE(station.SetBuses(common::TMyBitSet(20)));
  EXPECT_EQ(station.GetBusCount(), 0);
}

}  // namespace
