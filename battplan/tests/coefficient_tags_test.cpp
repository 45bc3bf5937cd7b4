// The coefficients of the charging model: the checks that refuse one, the debug lines of a
// refused and of a stored coefficient, and the tag that each kind of row gives its
// coefficients.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battplan/solve/charging_model.h"
#include "battplan/solve/put_elem.h"
#include "common/report/debug_log.h"
#include "solve_fixtures.h"

using battplan::ElemPlace;
using batt_test::Depot;
using testing_support::TempDir;

namespace {

// A coefficient that fits: row 3 of 10, column 4 of 6 whose slots are 8..10, two taken.
ElemPlace Fitting() {
  ElemPlace p;
  p.row = 3, p.col = 4, p.numrows = 10, p.numcols = 6, p.numnz = 12;
  p.matbeg = 8, p.matcnt = 2, p.position = 10, p.columnEnd = 11;
  p.value = -1.5;
  return p;
}

}  // namespace

TEST(PutElem, EachCheckRefusesItsFault) {
  struct Case {
    const char* what;
    void (*change)(ElemPlace&);
    int fault;
  };
  const Case cases[] = {
      {"fits", [](ElemPlace&) {}, battplan::kElemAccepted},
      {"column below 0", [](ElemPlace& p) { p.col = -1; }, battplan::kElemColumnBelow},
      {"column beyond the last", [](ElemPlace& p) { p.col = 6; }, battplan::kElemColumnAbove},
      {"row below 0", [](ElemPlace& p) { p.row = -1; }, battplan::kElemRowBelow},
      {"row beyond the last", [](ElemPlace& p) { p.row = 10; }, battplan::kElemRowAbove},
      {"slot below 0", [](ElemPlace& p) { p.position = -1; }, battplan::kElemPositionBelow},
      {"the column's slots are full", [](ElemPlace& p) { p.position = 11; }, battplan::kElemPositionAbove},
      {"beyond every slot", [](ElemPlace& p) { p.columnEnd = 20, p.position = 12; }, battplan::kElemPositionAbove},
      {"zero", [](ElemPlace& p) { p.value = 0; }, battplan::kElemZero},
      {"zero in a full column is a zero", [](ElemPlace& p) { p.value = 0, p.position = 11; }, battplan::kElemZero},
      {"the row twice in the column", [](ElemPlace& p) { p.twice = true; }, battplan::kElemTwice},
      {"the column before the row", [](ElemPlace& p) { p.col = 7, p.row = 11; }, battplan::kElemColumnAbove},
  };
  for (const Case& c : cases) {
    ElemPlace p = Fitting();
    c.change(p);
    EXPECT_EQ(battplan::CheckElem(p), c.fault) << c.what;
  }
}

TEST(PutElem, DebugLinesNameTheTagAndThePlace) {
  ElemPlace p = Fitting();
  p.twice = true, p.inRow = 2.5;
  EXPECT_EQ(battplan::PutElemError("4 11", battplan::kElemTwice, p),
            "Error in PutElem 2 4 11 err=8 row_num=3 numrows=10 col=4 numcols=6\n"
            " matbeg=8 matcnt=2 indice=10 numNZ=12 value=-1.5 coef[col]=2.5\n");
  // A coefficient of a row without a tag, in a column outside the model.
  ElemPlace outside = Fitting();
  outside.col = 9, outside.matbeg = -1, outside.matcnt = -1, outside.position = -1;
  EXPECT_EQ(battplan::PutElemError("", battplan::kElemColumnAbove, outside),
            "Error in PutElem 2 err=2 row_num=3 numrows=10 col=9 numcols=6\n"
            " matbeg=-1 matcnt=-1 indice=-1 numNZ=12 value=-1.5 coef[col]=0\n");
  EXPECT_EQ(battplan::PutElemTrace("2 11", Fitting()),
            "PutElem 2 2 11 row_num=3 col=4 matbeg[col]=8 matcnt[col]=2 indice=10 value=-1.5\n");
}

namespace {

// Arrays of 3 rows and 4 columns with three slots per column, nothing stored yet.
struct SmallArrays {
  std::vector<int> matbeg = {0, 3, 6, 9}, matcnt = std::vector<int>(4, 0), matind = std::vector<int>(12, -1);
  std::vector<double> matval = std::vector<double>(12, 0.0);
  std::vector<double> dense = std::vector<double>(12, 0.0);
  battplan::ElemArrays arrays{matbeg, matcnt, matind, matval, 3, 4, 12};
};

}  // namespace

// PutElem3 puts one value into a row for a range of columns, each checked as PutElem checks it.
TEST(PutElem, ARangeOfColumnsChecksEachOne) {
  struct Put {
    int row, first, last;
    double value;
  };
  struct Case {
    const char* what;
    std::vector<Put> puts;
    std::vector<int> stored;  // per put
    std::vector<int> matind;  // the row of each slot, -1 for an empty one
    int rejected;
    std::string log;  // the debug log's lines; empty: not compared
  };
  const int _ = -1;
  const std::vector<Case> cases = {
      {"every column", {{0, 0, 3, 2.5}}, {4}, {0, _, _, 0, _, _, 0, _, _, 0, _, _}, 0, ""},
      {"one column", {{2, 1, 1, -1}}, {1}, {_, _, _, 2, _, _, _, _, _, _, _, _}, 0, ""},
      {"an empty range", {{0, 3, 2, 1}}, {0}, std::vector<int>(12, _), 0, ""},
      {"beyond the last column",
       {{0, 2, 4, 1}},
       {2},
       {_, _, _, _, _, _, 0, _, _, 0, _, _},
       1,
       "Error in PutElem 2 99 err=2 row_num=0 numrows=3 col=4 numcols=4\n"
       " matbeg=-1 matcnt=-1 indice=-1 numNZ=12 value=1 coef[col]=0\n"},
      {"a zero", {{1, 0, 1, 0}}, {0}, std::vector<int>(12, _), 2, ""},
      {"a row beyond the last", {{3, 0, 0, 1}}, {0}, std::vector<int>(12, _), 1, ""},
      {"the row twice in one column",
       {{1, 0, 1, 1}, {1, 1, 2, 3}},
       {2, 1},
       {1, _, _, 1, _, _, 1, _, _, _, _, _},
       1,
       "Error in PutElem 2 99 err=8 row_num=1 numrows=3 col=1 numcols=4\n"
       " matbeg=3 matcnt=1 indice=4 numNZ=12 value=3 coef[col]=1\n"},
      {"rows one after another", {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 0, 2, 3}}, {2, 2, 3},
       {0, 2, _, 0, 1, 2, 1, 2, _, _, _, _}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("put_elem3");
    SmallArrays a;
    ASSERT_TRUE(common::OpenDebugLog(dir.File("debug.out")));
    std::vector<int> stored;
    for (const Put& p : c.puts) stored.push_back(battplan::PutElem3(a.arrays, p.row, p.first, p.last, p.value, "99"));
    common::CloseDebugLog();
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(a.matind, c.matind);
    EXPECT_EQ(a.arrays.rejected, c.rejected);
    if (!c.log.empty()) {
      EXPECT_EQ(testing_support::ReadFile(dir.File("debug.out")), c.log);
    }
  }
}

// With a dense copy of the matrix, a second value for a place that holds one is refused, also
// where the column's last coefficient is in another row; a value twice in a row is still
// refused by the checks of PutElem first.
TEST(PutElem, TheDenseCopyRefusesASecondValueForAPlace) {
  struct Put {
    int row, col;
    double value;
  };
  struct Case {
    const char* what;
    bool copy;
    std::vector<Put> puts;
    std::vector<int> results;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"a place set again after another row", true, {{1, 0, 5}, {2, 0, 6}, {1, 0, 7}}, {0, 0, -1},
       "Error in PutElem 2 replace 4 11 row_num=1 col=0 ind=4 matrcp[ind]=5\n"},
      {"the same without the copy", false, {{1, 0, 5}, {2, 0, 6}, {1, 0, 7}}, {0, 0, 0}, ""},
      {"twice in a row", true, {{0, 1, 3}, {0, 1, 3}}, {1, -1},
       "Error in PutElem 2 4 11 err=8 row_num=0 numrows=3 col=1 numcols=4\n"
       " matbeg=3 matcnt=1 indice=4 numNZ=12 value=3 coef[col]=3\n"},
      {"other places of the same row and column", true, {{0, 0, 1}, {1, 1, 1}, {0, 1, 1}, {1, 0, 1}}, {0, 1, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("put_elem_dense");
    SmallArrays a;
    if (c.copy) a.arrays.dense = &a.dense;
    ASSERT_TRUE(common::OpenDebugLog(dir.File("debug.out")));
    std::vector<int> results;
    for (const Put& p : c.puts) results.push_back(battplan::PutElem(a.arrays, p.row, p.col, p.value, "4 11"));
    common::CloseDebugLog();
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(a.arrays.rejected, static_cast<int>(std::count(results.begin(), results.end(), -1)));
    EXPECT_EQ(testing_support::ReadFile(dir.File("debug.out")), c.log);
  }
}

// The model's walk gives no place two values: with the dense copy it builds the same arrays.
TEST(ChargingModel, TheDenseCopyFindsNoPlaceSetTwice) {
  for (const bool lp : {false, true}) {
    SCOPED_TRACE(lp ? "linear" : "mixed-integer");
    TempDir dir("dense_check");
    Depot depot;
    depot.files["fbatteries.txt"] = "B100\n0,1\n1,2\n60,40\n0,20\n";
    depot.files["fcbatteries.txt"] = "B100\n0,50,100\n10000,5000,2000\n";
    auto problem = depot.Import(dir.str());
    ASSERT_TRUE(problem);
    auto& e = *problem->Tables().ebuses[0];
    ASSERT_TRUE(e.SetBattery(0));
    ASSERT_EQ(e.SetChargingFunction(problem->Tables(), 0), 0);
    battplan::ModelOptions options;
    options.lp = lp, options.typCr = depot.typCr, options.relax = battplan::kRelaxSlack | battplan::kRelaxExcess;
    battplan::TChargingModel plain, checked;
    battplan::BuildChargingModel(problem->Tables(), 0, options, plain);
    options.denseCheck = true;
    battplan::BuildChargingModel(problem->Tables(), 0, options, checked);
    EXPECT_EQ(checked.rejected, 0);
    EXPECT_EQ(checked.matind, plain.matind);
    EXPECT_EQ(checked.matval, plain.matval);
    EXPECT_EQ(checked.matcnt, plain.matcnt);
  }
}

TEST(ChargingModel, EveryKindOfRowTagsItsCoefficients) {
  // Multi-piece charging curve and cycle cost: the mixed-integer model has every kind of
  // function row; the linear one writes one row per piece.
  struct Case {
    bool lp;
    std::set<std::string> tags;
  };
  const Case cases[] = {
      {false, {"1 00", "3 00", "00", "11", "22", "55", "77", "88", "99", "2 11", "3 11", "4 11", ""}},
      {true, {"1 00", "3 00", "66", "77", "88", "99", "2 11", "3 11", "4 11", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lp ? "linear" : "mixed-integer");
    TempDir dir(c.lp ? "tags_lp" : "tags_mip");
    Depot depot;
    depot.files["fbatteries.txt"] = "B100\n0,1\n1,2\n60,40\n0,20\n";
    depot.files["fcbatteries.txt"] = "B100\n0,50,100\n10000,5000,2000\n";
    auto problem = depot.Import(dir.str());
    ASSERT_TRUE(problem);
    auto& e = *problem->Tables().ebuses[0];
    ASSERT_TRUE(e.SetBattery(0));
    ASSERT_EQ(e.SetChargingFunction(problem->Tables(), 0), 0);
    battplan::TChargingModel model;
    battplan::ModelOptions options;
    options.lp = c.lp, options.typCr = depot.typCr, options.traceElems = true;
    const std::string log = dir.str() + "/trace.out";
    ASSERT_TRUE(common::OpenDebugLog(log));
    battplan::BuildChargingModel(problem->Tables(), 0, options, model);
    common::CloseDebugLog();
    ASSERT_EQ(model.rejected, 0);

    // Every stored coefficient has its line; a row's coefficients share one tag, but for the
    // `u` term of a stop-time row.
    const std::regex line(R"(PutElem 2 (.*?) ?row_num=(\d+) col=(\d+) matbeg\[col\]=\d+ matcnt\[col\]=\d+ indice=(\d+) value=\S+)");
    std::istringstream in(testing_support::ReadFile(log));
    std::map<int, std::set<std::string>> rowTags;
    std::set<int> slots;
    std::string text;
    for (std::smatch m; std::getline(in, text);) {
      ASSERT_TRUE(std::regex_match(text, m, line)) << text;
      rowTags[std::stoi(m[2])].insert(m[1]);
      EXPECT_TRUE(slots.insert(std::stoi(m[4])).second) << text;
    }
    EXPECT_EQ(static_cast<int>(slots.size()), model.numnz);
    std::set<std::string> seen;
    const std::set<std::string> stopRow = {"", "3 11"};
    for (const auto& [row, tags] : rowTags) {
      EXPECT_TRUE(tags.size() == 1 || tags == stopRow) << "row " << row;
      seen.insert(tags.begin(), tags.end());
    }
    EXPECT_EQ(seen, c.tags);
    // The capacity rows are the K + 1 rows from the first one the model recorded.
    const battplan::ModelLayout& L = model.layout;
    for (int k = 0; k <= L.periods; ++k) EXPECT_EQ(*rowTags[L.firstCapacityRow + k].begin(), "4 11") << k;
    // The stop-time row of the one stop tags its `delta` terms, not its `u`.
    const std::string stop = testing_support::ReadFile(log);
    EXPECT_NE(stop.find("PutElem 2 3 11 row_num=" + std::to_string(L.firstCapacityRow - 1) + " col=0 "),
              std::string::npos);
    EXPECT_NE(stop.find("PutElem 2 row_num=" + std::to_string(L.firstCapacityRow - 1) + " col=" +
                        std::to_string(L.U(0, 0)) + " "),
              std::string::npos);
  }
}
