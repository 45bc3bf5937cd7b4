// The parameters read alone, the tables of the special methods and the selections.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "fleetplan/problem/problem.h"
#include "platform/files.h"

using fleet_test::ImportOwnTables;
using fleet_test::WriteCity;
using testing_support::TempDir;

namespace {

const std::string kParamHeader = "//1 row - m,ucc,uoc,dtp,form_ind\n";

TEST(FleetParamOnly, RowsGiveParametersOrRowError) {
  struct Case {
    std::string row;
    int rc;
    int formInd;
    std::string errors;  // "errors.out" after the call
  };
  const std::vector<Case> cases = {
      {"2,1000,500,1", 0, 1, ""},
      {"2,1000,500,1,0", 0, 0, ""},
      {"2,1000,abc,1,0", -3, 1,
       "Invalid data for 3 item in <2,1000,abc,1,0> line 2 of file\nin file <%s>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TempDir dir("fleet_param_only");
    // A stale "errors.out" is written first. A good row must leave no such file, and a refused row
    // must replace its contents, since the later check matches the whole text.
    dir.Write("errors.out", "stale\n");
    dir.Write("probl.txt", kParamHeader + c.row + "\n");
    fleetplan::TProblem p(dir.str());
    fleetplan::ProblemParams params = p.Params();
    // Seven cannot come from the read. Finding 1 afterwards, including for the refused third row,
    // shows the reset happened before the row was parsed.
    params.form_ind = 7;  // the read resets it to 1 before the row
    p.SetParams(params);
    EXPECT_EQ(p.ImportParamOnly(','), c.rc);
    EXPECT_EQ(p.Params().form_ind, c.formInd);
    if (c.errors.empty()) {
      EXPECT_FALSE(dir.Exists("errors.out"));
      EXPECT_EQ(p.Params().m, 2);
      EXPECT_FLOAT_EQ(p.Params().ucc, 1000);
    } else {
      // Each expected message is a printf pattern whose "%s" takes the path of "probl.txt".
      char expected[512];
      std::snprintf(expected, sizeof expected, c.errors.c_str(), dir.File("probl.txt").c_str());
      EXPECT_EQ(dir.Read("errors.out"), expected);
    }
  }
}

// After a full import, "probl.txt" is removed. The parameter-only read still returns 0, keeps the
// m set beforehand, and leaves the problem with no buses and no graph.
TEST(FleetParamOnly, MissingTableKeepsParametersAndClearsTheProblem) {
  TempDir dir("fleet_param_only_missing");
  WriteCity(dir);
  fleetplan::TProblem p(dir.str(), 3);
  ASSERT_EQ(ImportOwnTables(p), 0);
  platform::RemoveFile(dir.File("probl.txt"));
  fleetplan::ProblemParams params = p.Params();
  params.m = 3;
  p.SetParams(params);
  EXPECT_EQ(p.ImportParamOnly(','), 0);
  EXPECT_EQ(p.Params().m, 3);
  EXPECT_TRUE(p.Buses().empty());
  EXPECT_EQ(p.Graph(), nullptr);
}

// City of the fixture: DC serves E12 and EML (2 e-buses), PG serves E12 and E18 (2).
class CtDop : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCity(dir_);
    ASSERT_EQ(ImportOwnTables(p_), 0) << p_.ErrorMessage();
  }
  TempDir dir_{"fleet_ct_dop"};
  fleetplan::TProblem p_{dir_.str()};
};

// Row k of "ct_dop.txt" holds the times of station type k. The expected times follow each node
// station's own type order: types {1,0} give {3,4.5,1,2}.
TEST_F(CtDop, RowsLandAtTheirStationTypeOffsets) {
  dir_.Write("ct_dop.txt", "1,2\n3,4.5\n");
  ASSERT_EQ(p_.ImportCtDop(), 0) << p_.ErrorMessage();
  for (const auto& node : p_.NodeStations()) {
    SCOPED_TRACE(node->GetShortName());
    // Every node station now allows both types, and its times are the table's rows.
    ASSERT_EQ(node->GetStationTypeCount(), 2);
    std::vector<float> expected;
    for (int32_t type : node->GetStationTypes()) {
      if (type == 0)
        expected.insert(expected.end(), {1, 2});
      else
        expected.insert(expected.end(), {3, 4.5f});
    }
    if (node->GetShortName() == "ND2" || node->GetShortName() == "NS1") {
      continue;  // had both types already: left as they were
    }
    EXPECT_EQ(node->GetTimes(), expected);
  }
  EXPECT_FALSE(dir_.Exists("errors.out"));
}

// Each case checks the code, the exact "errors.out" text with the file's path put in, and that the
// first node station's times are unchanged.
TEST_F(CtDop, FaultsGiveCodeAndNamedMessage) {
  struct Case {
    const char* content;  // nullptr: no file
    int rc;
    std::string message;  // "%s" is the path of "ct_dop.txt"
  };
  const std::vector<Case> cases = {
      {nullptr, -1, "Cannot open file <%s>\n"},
      {"1,2\n3,-4\n", -15,
       "Value <-4> is less than <0>\n in <3,-4> line 2 of file\nin file <%s>\n"},
      {"1,2\n3\n", -4, "Invalid data for 3 item in <3> line 2 of file\nin file <%s>\n"},
      {"1,2\n", -2, "There is no line 2 \nin file <%s>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    // The file is removed before every case, so the nullptr case truly has no file and no case
    // sees the previous case's contents.
    platform::RemoveFile(dir_.File("ct_dop.txt"));
    if (c.content) dir_.Write("ct_dop.txt", c.content);
    const std::vector<float> before = p_.NodeStations()[0]->GetTimes();
    EXPECT_EQ(p_.ImportCtDop(), c.rc);
    char expected[512];
    std::snprintf(expected, sizeof expected, c.message.c_str(), dir_.File("ct_dop.txt").c_str());
    EXPECT_EQ(dir_.Read("errors.out"), expected);
    EXPECT_EQ(p_.NodeStations()[0]->GetTimes(), before);  // nothing changed on failure
  }
}

TEST_F(CtDop, SelectionOfBusesAndItsPrint) {
  struct Case {
    std::string list;
    int rc;
    std::vector<int32_t> selected;
    std::string message;
  };
  // The selected indices are bus positions: E12 is 0, E18 is 1 and EML is 2. An unknown name gives
  // the complement of its place in the list, so E99 at place 1 gives ~1 (-2) and "-1" at place 0
  // gives ~0 (-1). An empty list gives -2 as well, and every failing case expects the selection to
  // be empty.
  const std::vector<Case> cases = {
      {"E18,EML", 0, {1, 2}, ""},
      {"E12", 0, {0}, ""},
      {"E12,E99", ~1, {}, "Not found <E99> in set of buses"},
      {"-1", ~0, {}, "Not found <-1> in set of buses"},
      {",,", -2, {}, "Empty list of names in set of buses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::string message;
    EXPECT_EQ(p_.SelectBuses(c.list, ',', &message), c.rc);
    EXPECT_EQ(p_.State().selectedBuses, c.selected);
    EXPECT_EQ(message, c.message);
  }
  // A ';' separator works the same way, and a null message pointer is accepted.
  ASSERT_EQ(p_.SelectBuses("E18;EML", ';', nullptr), 0);
  // The temporary file must hold only "Buses=E18,EML\n". This shows that PrintRoutes wrote nothing
  // into it and that PrintBuses(nullptr) added nothing to it.
  std::FILE* out = std::tmpfile();
  p_.PrintBuses(out);
  p_.PrintRoutes(out);  // no route selection: nothing
  p_.PrintBuses(nullptr);
  std::rewind(out);
  char text[64] = {};
  // At most 63 bytes are read, which keeps the final byte of the zeroed buffer free.
  const size_t got = std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(text, got), "Buses=E18,EML\n");

  std::string message;
  EXPECT_EQ(p_.SelectRoutes("R1", ',', &message), -1);  // the problem has no routes
  EXPECT_EQ(message, "There are no routes to select");
}

}  // namespace
