/*
 * Checks how a table read context bound to a problem reads integer, real, character and index
 * rows, and the codes and messages each failed range or parse check composes. It also covers
 * turning rows of names into positions and numbers, duplicate name checks and the problem's error
 * log. The context's line counter, last code and messages are kept by the problem, so a reset of
 * the problem clears them and a later context still sees them.
 */
#include "common/table/problem_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/table/station.h"
#include "common/testing/test_dir.h"
#include "platform/files.h"

using common::TProblemBase;
using testing_support::TempDir;

namespace {

// Writes the content as t.txt, makes it the context's current file and hands the open file to the
// context, so each read call on the context takes the next line.
struct RowFixture {
  explicit RowFixture(const std::string& name, const std::string& content) : dir(name), problem(dir.str()) {
    dir.Write("t.txt", content);
    path = context.SetFileName("t.txt");
    file = platform::OpenFile(path, "r");
    context.SetRows(file.get());
  }
  TempDir dir;
  TProblemBase problem;
  common::TableReadContext context{problem};
  std::string path;
  platform::FilePtr file;
  std::string line, out;
  int status = 0;
};

TEST(ProblemRows, IntRowRangeChecksComposeValueMessages) {
  struct Case {
    std::string row;
    int32_t min, max;
    std::vector<int32_t> lower, upper;
    int code;
    std::string message;
  };
  // Codes by case: -16 above the maximum, -15 below the minimum, -17 below the per-field lower
  // bound (2 < lower[0] = 3), -18 above the per-field upper bound (7 > upper[1] = 6) and -4 for a
  // value that does not parse; a row one value short is reported as item 3, one past the two
  // values asked for.
  const std::vector<Case> cases = {
      {"2,7", 0, 5, {}, {}, -16, "Value <7> is greater than <5>\n in <2,7> line 3 of file"},
      {"-1,2", 0, 5, {}, {}, -15, "Value <-1> is less than <0>\n in <-1,2> line 3 of file"},
      {"2,7", 0, 0, {}, {}, 0, ""},  // a maximum not above the minimum is switched off
      {"2,7", 0, 100, {3, 0}, {}, -17, "Value <2> is less than <3>\n in <2,7> line 3 of file"},
      {"2,7", 0, 100, {}, {9, 6}, -18, "Value <7> is greater than <6>\n in <2,7> line 3 of file"},
      {"2,x", 0, 100, {}, {}, -4, "Invalid data for 2 item in <2,x> line 3 of file"},
      {"2", 0, 100, {}, {}, -4, "Invalid data for 3 item in <2> line 3 of file"},
  };
  for (const Case& c : cases) {
    RowFixture f("introw", "// a\n// b\n" + c.row + "\n");
    f.context.SetLineCounter(2);
    std::string skip;
    platform::ReadLine(f.file.get(), skip);
    platform::ReadLine(f.file.get(), skip);
    int32_t values[2] = {};
    const int rc = f.context.ReadIntRow(f.line, values, f.status, ',', c.min, c.max,
                                        c.lower.empty() ? nullptr : c.lower.data(),
                                        c.upper.empty() ? nullptr : c.upper.data(), &f.out);
    EXPECT_EQ(rc, c.code) << c.row;
    EXPECT_EQ(f.status, c.code) << c.row;
    EXPECT_EQ(f.out, c.message) << c.row;
    // Codes below -2 also leave the offending row as the context's error line.
    if (c.code < -2) {
      EXPECT_EQ(f.context.ErrorLine(), c.row);
    }
  }
}

// Each read takes the next line of the file: the real row, then a character row that fits, then
// one that does not.
TEST(ProblemRows, FloatRowsAndCharRows) {
  RowFixture f("floatrow", "1.5,2.5\na,b,c\nab,c\n");
  float values[2] = {};
  EXPECT_EQ(f.context.ReadFloatRow(f.line, values, f.status, ',', 0.0f, 2.0f,
                                   nullptr, nullptr, &f.out),
            -16);
  EXPECT_EQ(f.out, "Value <2.5> is greater than <2>\n in <1.5,2.5> line 1 of file");
  char chars[3] = {};
  EXPECT_EQ(f.context.ReadCharRow(f.line, chars, f.status, ',', &f.out), 0);
  EXPECT_EQ(std::string(chars, 3), "abc");
  // The span form bounds the row by the span's two slots rather than the array's three; the row
  // ab,c fails with -7 and a message whose array part is empty.
  EXPECT_EQ(f.context.ReadCharRow(f.line, std::span<char>(chars, 2), f.status, ',',
                                  &f.out),
            -7);
  EXPECT_EQ(f.out, "Value 0 is in array <> in <ab,c> line 3 of file");
}

// The fourth line is empty; every ReadRow call advances the line counter, even past the end of the
// file.
TEST(ProblemRows, ReadRowReportsEmptyLinesAndEnd) {
  RowFixture f("readrow", "a\nb\nc\n\nd\n");
  for (int i = 0; i < 3; ++i) f.context.ReadRow(f.line, f.status, true, &f.out);
  EXPECT_EQ(f.status, 0);
  // The empty line is returned as 0 while the status is -8, so it shows only in the status.
  EXPECT_EQ(f.context.ReadRow(f.line, f.status, true, &f.out), 0);
  EXPECT_EQ(f.status, -8);
  EXPECT_EQ(f.out, "There is empty line 4 in fileline 4 ");
  f.context.ReadRow(f.line, f.status, true, &f.out);
  EXPECT_EQ(f.line, "d");
  f.context.ReadRow(f.line, f.status, false, &f.out);
  EXPECT_EQ(f.status, 0);  // end of file is no error without the flag
  f.context.ReadRow(f.line, f.status, true, &f.out);
  EXPECT_EQ(f.status, -2);
  EXPECT_EQ(f.out, "There is no line 7 ");
  f.context.SetRows({});
  f.context.ReadRow(f.line, f.status, true, &f.out);
  EXPECT_EQ(f.status, -1);
  EXPECT_EQ(f.out, "There is no file");
}

// The row 1,9 has 9 outside [0,5]: status -5, yet a row is still returned. The row 1,2,3 has three
// values where two are allowed: -3 and no row. The row 0,2 gives -6 and still returns a row.
TEST(ProblemRows, IndexRows) {
  RowFixture f("indexrow", "1,9\n1,2,3\n0,2\n");
  const std::vector<int32_t> validity = {0, 0, -1};
  int count = 0;
  auto row = f.context.ReadIndexRow(f.line, 2, 5, validity, count, f.status, ',', &f.out);
  ASSERT_TRUE(row);
  EXPECT_EQ(f.status, -5);
  EXPECT_EQ(f.out, "Value 9 is out of range [0,5] in <1,9> line 1 of file");
  row = f.context.ReadIndexRow(f.line, 1, 2, validity, count, f.status, ',', &f.out);
  EXPECT_FALSE(row);
  EXPECT_EQ(f.status, -3);
  EXPECT_EQ(f.out, "Too much data (3 != 2) in <1,2,3> line 2 of file");
  row = f.context.ReadIndexRow(f.line, 2, 5, validity, count, f.status, ',', &f.out);
  ASSERT_TRUE(row);
  EXPECT_EQ(f.status, -6);
  EXPECT_EQ(row->size(), 4u);  // capacity factor x count
}

TEST(ProblemRows, CodeWithoutTextNeverLeavesStaleMessage) {
  TempDir dir("stale");
  TProblemBase problem(dir.str());
  common::TableReadContext context(problem);
  context.SetFileName("x.txt");
  std::string out = "an old message";
  context.FormDataError(-31, 4, 5, nullptr, nullptr, &out);
  EXPECT_EQ(out.find("old"), std::string::npos);
  EXPECT_NE(out.find("x.txt"), std::string::npos);
  EXPECT_NE(out.find("line 0 of file"), std::string::npos);
  EXPECT_EQ(context.LastErrorCode(), -31);
  EXPECT_EQ(context.LastValue(), 4);
  EXPECT_EQ(context.LastLimit(), 5);
}

TEST(ProblemRows, NotInArrayListsTheArray) {
  TempDir dir("notinarray");
  TProblemBase problem(dir.str());
  common::TableReadContext context(problem);
  const int32_t allowed[] = {1, 2, 4};
  common::ErrorArray array{allowed, 3, 'i'};
  std::string out;
  // With no line read, the row part of the message is empty; the array's three members follow the
  // value, each with a trailing space, then a line end.
  context.FormDataError(-7, 3, 0, &array, nullptr, &out);
  EXPECT_EQ(out, "Value 3 is not in array <1 2 4 \n> in <> line 0 of file");
}

// Three stations with short names A1, A10 and B at positions 0 to 2 and numbers 100 to 102; A1 and
// A10 share a prefix, so a match must be exact.
class NamesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A1", "A10", "B"}) {
      auto s = std::make_unique<common::TStation>(std::string("Full ") + name);
      s->SetShortName(name);
      s->SetNum(static_cast<int>(stations.size()) + 100);
      stations.push_back(std::move(s));
    }
  }
  TempDir dir{"names"};
  TProblemBase problem{dir.str()};
  common::TableReadContext context{problem};
  std::vector<std::unique_ptr<common::TStation>> stations;
  std::string out, err;
  int count = 0;
};

// A10,-1,B,A1 becomes positions 1, -1, 2, 0 and numbers 101, -1, 102, 100: the name given as the
// empty marker ("-1") maps to -1 in both arrays.
TEST_F(NamesFixture, NamesBecomePositionsAndNumbers) {
  int32_t idx[4], num[4];
  EXPECT_EQ(context.NamesToIndices("A10,-1,B,A1", stations, idx, num, 4, ',', count, "-1", &out,
                                   " in set of stations", &err),
            0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int32_t>(idx, idx + 4), (std::vector<int32_t>{1, -1, 2, 0}));
  EXPECT_EQ(std::vector<int32_t>(num, num + 4), (std::vector<int32_t>{101, -1, 102, 100}));
}

TEST_F(NamesFixture, NameIndexGivesTheSameAnswers) {
  common::NameIndex index;
  for (size_t i = 0; i < stations.size(); ++i) index.Add(stations[i]->GetShortName(), static_cast<int>(i));
  int32_t idx[4], num[4];
  EXPECT_EQ(context.NamesToIndices("A10,-1,B,A1", stations, idx, num, 4, ',', count, "-1", &out,
                                   " in set of stations", &err, &index),
            0);
  EXPECT_EQ(std::vector<int32_t>(idx, idx + 4), (std::vector<int32_t>{1, -1, 2, 0}));
  EXPECT_EQ(std::vector<int32_t>(num, num + 4), (std::vector<int32_t>{101, -1, 102, 100}));
  // An unknown name fails with the bitwise complement of its item's position (~1 for C at position
  // 1), and the numbers array may be null.
  EXPECT_EQ(context.NamesToIndices("A1,C", stations, idx, nullptr, 2, ',', count, "-1", &out,
                                   " in set of stations", &err, &index),
            ~1);
  EXPECT_EQ(out, "Not found <C> in set of stations in <> line 0 of file");
  // A position the index knows but the (shortened) list does not hold is not found.
  EXPECT_EQ(context.NamesToIndices("B", common::ElemListView(stations, 2), idx, nullptr, 1, ',',
                                   count, "-1", &out, " in set of stations", &err, &index),
            ~0);
}

// The error state set through the context is cleared by a reset of the problem, which holds it:
// code, value, line counter and both messages.
TEST_F(NamesFixture, ResetErrorStateForgetsTheLastError) {
  context.FormDataError(-5, 9, 5, nullptr, nullptr, &out);
  context.AddMessage("work");
  problem.ErrorMessage() = "old";
  context.SetLineCounter(12);
  problem.ResetErrorState();
  EXPECT_EQ(context.LastErrorCode(), 0);
  EXPECT_EQ(context.LastValue(), 0);
  EXPECT_EQ(context.LineCounter(), 0);
  EXPECT_TRUE(context.Message().empty());
  EXPECT_TRUE(problem.ErrorMessage().empty());
}

// The message for the unknown name C goes to both out and err; a row of two names where three are
// asked for fails at item 2 with ~2, and count reports the two names read.
TEST_F(NamesFixture, UnknownNameAndShortRowAreErrors) {
  int32_t idx[3] = {7, 7, 7};
  EXPECT_EQ(context.NamesToIndices("A1,C", stations, idx, nullptr, 2, ',', count, "-1", &out,
                                   " in set of stations", &err),
            ~1);
  EXPECT_EQ(out, "Not found <C> in set of stations in <> line 0 of file");
  EXPECT_EQ(err, out);
  EXPECT_EQ(context.NamesToIndices("A1,B", stations, idx, nullptr, 3, ',', count, "-1", &out,
                                   " in set of stations", &err),
            ~2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out, "There is no sufficient data (2 != 3) in <> line 0 of file");
  EXPECT_EQ(context.NamesToIndices("A1", stations, nullptr, nullptr, 3, ',', count, "-1", &out,
                                   "", &err),
            -2);
}

// The short name is compared with short names (A10 gives -12) and the full name with full names
// (Full B gives -13); each message names the clashing name and the set. A view of the first
// station alone does not see B.
TEST_F(NamesFixture, DuplicateNames) {
  EXPECT_EQ(context.CheckDuplicateName(stations, "New", "A10", "charging stations"), -12);
  EXPECT_EQ(problem.ErrorMessage(), "Duplicate name <A10> in set of charging stations");
  EXPECT_EQ(context.CheckDuplicateName(stations, "Full B", "C", "charging stations"), -13);
  EXPECT_EQ(problem.ErrorMessage(), "Duplicate name <Full B> in set of charging stations");
  EXPECT_EQ(context.CheckDuplicateName(stations, "Full C", "C", "charging stations"), 0);
  EXPECT_EQ(context.CheckDuplicateName(common::ElemListView(stations, 1), "x", "B", "s"), 0);
}

// The reading state is the problem's: what one context leaves, the problem and the next
// context see.
TEST(ProblemRows, ReadingStateOutlivesTheContext) {
  TempDir dir("state");
  TProblemBase problem(dir.str());
  std::vector<std::unique_ptr<common::TStation>> stations;
  stations.push_back(std::make_unique<common::TStation>("Full A"));
  stations.back()->SetShortName("A");
  {
    common::TableReadContext context(problem);
    context.SetFileName("t.txt");
    context.SetLineCounter(4);
    EXPECT_EQ(context.CheckDuplicateName(stations, "", "A", "stations"), -12);
  }
  EXPECT_EQ(problem.ErrorMessage(), "Duplicate name <A> in set of stations");
  EXPECT_NE(problem.CurrentFile().find("t.txt"), std::string::npos);
  common::TableReadContext next(problem);
  EXPECT_EQ(next.LineCounter(), 4);
  EXPECT_EQ(next.LastErrorCode(), -12);
}

// Each message rewrites errors.out in full, and an empty message removes the file.
TEST(ProblemErrorLog, WriteErrorKeepsOnlyTheLatestMessage) {
  TempDir dir("errors");
  TProblemBase problem(dir.str());
  problem.WriteError("first problem");
  problem.WriteError("second problem");
  EXPECT_EQ(dir.Read("errors.out"), "second problem\n");
  problem.WriteError("");
  EXPECT_FALSE(dir.Exists("errors.out"));
}

// A failed conversion's message often ends in its own line end: "errors.out" gets one line end,
// never an empty line after it, and the latest message stays as it was given.
TEST(ProblemErrorLog, FailWithWritesOneLineEnd) {
  TempDir dir("fail_with");
  TProblemBase problem(dir.str());
  problem.FailWith("Key <TR_j> is missing\n", "TProblem::FromJson");
  EXPECT_EQ(dir.Read("errors.out"), "Key <TR_j> is missing\n");
  EXPECT_EQ(problem.ErrorMessage(), "Key <TR_j> is missing\n");
  problem.FailWith("no line end", "TProblem::FromJson");
  EXPECT_EQ(dir.Read("errors.out"), "no line end\n");
}

}  // namespace
