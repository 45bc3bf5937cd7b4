#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lp/lp_text.h"
#include "common/lp/mas_options.h"
#include "common/lp/sparse_model.h"
#include "common/report/debug_log.h"
#include "common/testing/printer_test_support.h"
#include "common/testing/sparse_model_support.h"
#include "common/text/sprintf.h"

namespace {

using common::DenseRow;
using common::Sprintf;
using printer_test::Capture;
using testing_support::OwnedModel;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Three rows over twelve columns: a long row that wraps, a row of unit coefficients with a
// stored zero, a row of one exact double; unused slots after two columns.
OwnedModel GoldenModel() {
  OwnedModel m;
  m.AddRow('L', 100);
  m.AddRow('G', -2.5);
  m.AddRow('E', 0.1);
  m.AddColumn(1, 0, 10, 'C', {{0, 12.25}, {1, 1}}, 2);
  m.AddColumn(-1, 0, kInf, 'C', {{0, 12.25}, {1, -1}});
  m.AddColumn(0, -kInf, kInf, 'C', {{0, 12.25}, {1, 0}}, 1);
  m.AddColumn(2.5, -3, 1.0 / 3, 'C', {{0, 12.25}, {2, 1.0 / 3}});
  for (int j = 4; j < 12; ++j) m.AddColumn(0, 0, 1, 'C', {{0, 12.25}});
  return m;
}

TEST(LpText, GoldenModel) {
  const OwnedModel m = GoldenModel();
  const std::string text = Capture([&](std::FILE* f) {
    common::WriteLpHeader(f, m.obj, "golden");
    common::WriteLpConstraints(f, m.View());
  });
  EXPECT_EQ(text,
            "\\Problem name: golden\n"
            "\n"
            "Minimize \n"
            " obj: x1 - x2 + 2.5 x4 \n"
            "Subject To \n"
            " c1: 12.25 x1 + 12.25 x2 + 12.25 x3 + 12.25 x4 + 12.25 x5 + 12.25 x6 + 12.25 x7 \n"
            "     + 12.25 x8 + 12.25 x9 + 12.25 x10 + 12.25 x11 + 12.25 x12  <= 100\n"
            " c2: x1 - x2  >= -2.5\n"
            " c3: 0.3333333333333333 x4  = 0.1\n"
            "Bounds \n"
            "0 <= x1 <= 10\n"
            "0 <= x2 <= inf\n"
            "-inf <= x3 <= inf\n"
            "-3 <= x4 <= 0.3333333333333333\n"
            "0 <= x5 <= 1\n"
            "0 <= x6 <= 1\n"
            "0 <= x7 <= 1\n"
            "0 <= x8 <= 1\n"
            "0 <= x9 <= 1\n"
            "0 <= x10 <= 1\n"
            "0 <= x11 <= 1\n"
            "0 <= x12 <= 1\n"
            "\n"
            "End \n");
}

TEST(LpText, BinariesAndGeneralsWithoutName) {
  // 21 binaries give two lines of names; "Subject To" is written without a problem name.
  OwnedModel m;
  m.AddRow('G', 1);
  for (int j = 0; j < 21; ++j) m.AddColumn(1, 0, 1, 'B', {{0, 1}});
  m.AddColumn(0, 0, 5, 'I', {{0, 2}});
  m.AddColumn(0, 0, 5, 'I', {});
  const std::string text = Capture([&](std::FILE* f) {
    common::WriteLpHeader(f, std::vector<double>(23, 0.0), "");
    common::WriteLpConstraints(f, m.View());
  });
  std::string expected = "Minimize \n obj: \nSubject To \n c1: ";
  for (int j = 1; j <= 21; ++j) {
    expected += Sprintf(j == 1 ? "x%d " : "+ x%d ", j);
    if (j == 14) expected += "\n     ";
  }
  expected += "+ 2 x22  >= 1\nBounds \n";
  for (int j = 1; j <= 21; ++j) expected += Sprintf("0 <= x%d <= 1\n", j);
  expected += "0 <= x22 <= 5\n0 <= x23 <= 5\nBinaries \n";
  for (int j = 1; j <= 20; ++j) expected += Sprintf("x%d ", j);
  expected += "\nx21 \n\nGenerals\nx22 x23 \n\nEnd \n";
  EXPECT_EQ(text, expected);
}

TEST(LpText, SenseTextWrapsAndUnknownSense) {
  // The sense text goes onto the indent when the line and it would reach the width; an
  // unknown sense is written "??".
  DenseRow row;
  row.values = {3, 0, 0.5};
  row.positions = {0, 2};
  common::LpTextLayout narrow{.indent = 3, .width = 20};
  EXPECT_EQ(Capture([&](std::FILE* f) { common::WriteLpRow(f, row, 6, 'R', 12345, narrow); }),
            " c7: 3 x1 + 0.5 x3 \n    ?? 12345\n");
  EXPECT_EQ(Capture([&](std::FILE* f) { common::WriteLpRow(f, row, 0, 'E', 1, {.indent = 3, .width = 27}); }),
            " c1: 3 x1 + 0.5 x3  = 1\n");
  std::vector<double> dense(3 * 3, 0.0);
  Capture([&](std::FILE* f) { common::WriteLpRow(f, row, 1, 'E', 1, {}, &dense); });
  EXPECT_EQ(dense, (std::vector<double>{0, 0, 0, 3, 0, 0.5, 0, 0, 0}));
}

TEST(LpText, GetRowReadsEachColumnFromItsStart) {
  // With unused slots after the columns, a row taken as packed columns would be wrong.
  const OwnedModel m = GoldenModel();
  DenseRow row;
  common::GetRow(row, 1, m.View());
  EXPECT_EQ(row.positions, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<double>(row.values.begin(), row.values.begin() + 4), (std::vector<double>{1, -1, 0, 0}));
  common::GetRow(row, 2, m.View());
  EXPECT_EQ(row.positions, (std::vector<int>{3}));
  EXPECT_EQ(row.values[3], 1.0 / 3);
  EXPECT_EQ(row.values[0], 0.0);  // cleared from the row before
  common::ClearRow(row, 12);
  EXPECT_EQ(row.values, std::vector<double>(12, 0.0));
  EXPECT_TRUE(row.positions.empty());
}

TEST(LpText, GetRowDebugPrintListsTheColumnsItClears) {
  // The debug print names the columns of the row before, which GetRow is about to zero; a
  // print after the clear would always show an empty list.
  OwnedModel m;
  m.AddRow('E', 1);
  m.AddRow('E', 2);
  m.AddColumn(0, 0, 1, 'C', {{0, 2}});
  m.AddColumn(0, 0, 1, 'C', {{1, 3}});
  m.AddColumn(0, 0, 1, 'C', {{0, 4}});
  DenseRow row;
  common::GetRow(row, 0, m.View());
  ASSERT_EQ(row.positions, (std::vector<int>{0, 2}));
  const std::string log = (printer_test::FreshDir() / "debug.out").string();
  ASSERT_TRUE(common::OpenDebugLog(log));
  common::GetRow(row, 1, m.View(), true);
  common::CloseDebugLog();
  const std::string text = printer_test::ReadAll(log);
  const size_t zero = text.find("ZeroCoef col_num_zan\n");
  const size_t after = text.find("coef++\n");
  ASSERT_NE(zero, std::string::npos) << text;
  ASSERT_NE(after, std::string::npos) << text;
  const std::vector<int> cleared{0, 2};
  const std::string listed = Capture([&](std::FILE* f) {
    common::PrintMas(f, cleared.data(), 'i', 2, common::TitledMas("ZeroCoef col_num_zan\n"));
  });
  EXPECT_EQ(text.substr(zero, after - zero), listed) << text;
  EXPECT_EQ(row.positions, (std::vector<int>{1}));
}

TEST(LpText, TransposedRowsEqualRowByRowText) {
  // WriteLpConstraints transposes the matrix once; the text must be what GetRow gives row by row.
  for (unsigned seed = 1; seed <= 5; ++seed) {
    OwnedModel m = testing_support::RandomModel(seed, {.numcols = 40, .numrows = 25, .perColumn = 5, .mip = true, .gaps = true});
    // A row twice in one column: the later value counts in both.
    m.matind[m.matbeg[3] + 1] = m.matind[m.matbeg[3]];
    const common::SparseModel view = m.View();
    const std::string transposed = Capture([&](std::FILE* f) { common::WriteLpConstraints(f, view); });
    const std::string rowByRow = Capture([&](std::FILE* f) {
      DenseRow row;
      for (int r = 0; r < view.numrows; ++r) {
        common::GetRow(row, r, view);
        common::WriteLpRow(f, row, r, view.sense[r], view.rhs[r]);
      }
      common::WriteLpBounds(f, view);
    });
    EXPECT_EQ(transposed, rowByRow) << "seed " << seed;
  }
}

TEST(LpText, FilesAndNullStreams) {
  const OwnedModel m = GoldenModel();
  const auto dir = printer_test::FreshDir();
  std::string dirText = dir.string();
  EXPECT_EQ(common::OpenLpFile(2, dirText, 3, m.obj, "", true), nullptr);  // bit 1 not set
  EXPECT_FALSE(std::filesystem::exists(dir / "mipcp3.lp"));
  {
    platform::FilePtr lp = common::OpenLpFile(1, dirText, 3, m.obj, "", true);
    ASSERT_TRUE(lp);
    common::WriteLpConstraints(lp.get(), m.View());
  }
  {
    platform::FilePtr lp = common::OpenLpFile(3, dirText, -1, m.obj, "n", false);
    ASSERT_TRUE(lp);
  }
  const std::string header = printer_test::ReadAll((dir / "clp.lp").string());
  EXPECT_EQ(header, "\\Problem name: n\n\nMinimize \n obj: x1 - x2 + 2.5 x4 \nSubject To \n");
  const std::string whole = printer_test::ReadAll((dir / "mipcp3.lp").string());
  ASSERT_TRUE(common::WriteLpFile((dir / "rows.lp").string(), m.View()));
  EXPECT_EQ(whole.substr(whole.find(" c1:")), printer_test::ReadAll((dir / "rows.lp").string()));
  EXPECT_FALSE(common::WriteLpFile((dir / "missing" / "rows.lp").string(), m.View()));
  // Null streams: nothing happens.
  common::WriteLpHeader(nullptr, m.obj, "x");
  common::WriteLpConstraints(nullptr, m.View());
  common::WriteLpBounds(nullptr, m.View());
}

}  // namespace
