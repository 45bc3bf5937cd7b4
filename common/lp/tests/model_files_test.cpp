/*
 * Checks that the model-file writers produce exact text: a solution XML, a one-value-per-line LP
 * data dump with an optional start section, and a titled array printout. Each writer is also
 * pointed at a directory that was never created and must report failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lp/model_files.h"
#include "common/testing/printer_test_support.h"
#include "common/testing/sparse_model_support.h"

namespace {

TEST(ModelFiles, CplexSolutionXml) {
  const auto path = (printer_test::FreshDir() / "sol.xml").string();
  // Each value pairs with the index at the same position. The name comes from the list position
  // and not the index, so index 7 is written as x1.
  ASSERT_TRUE(common::WriteCplexSolution(path, std::vector<double>{1.5, 0}, std::vector<int>{7, 3}));
  EXPECT_EQ(printer_test::ReadAll(path),
            "<?xml version = \"1.0\" standalone=\"yes\"?>\n"
            "<CPLEXSolution version=\"1.2\">\n<variables>\n"
            "<variable name=\"x1\" index=\"7\" value=\"1.5\"/>\n"
            "<variable name=\"x2\" index=\"3\" value=\"0\"/>\n"
            "</variables>\n</CPLEXSolution>\n");
  // The "no" subdirectory is never created, so the file cannot be opened and the writer must
  // return false.
  EXPECT_FALSE(common::WriteCplexSolution((printer_test::FreshDir() / "no" / "sol.xml").string(), {}, {}));
}

TEST(ModelFiles, LpDataOneValueALine) {
  testing_support::OwnedModel m;
  m.AddRow('L', 4);
  m.AddColumn(1, 0, 1, 'B', {{0, 2}});
  m.AddColumn(-3, 0.5, 9, 'C', {{0, 1}});
  const auto dir = printer_test::FreshDir();
  const auto path = (dir / "lp.dat").string();
  common::LpDataOptions o;
  o.negateObjective = true;
  o.numCoefficients = 2;
  o.title1 = "first";
  o.title2 = "second";
  o.valueFormat = "%g\n";
  o.withStart = true;
  const std::vector<double> start = {1, 0.5};
  const std::vector<int> statuses = {1, 3};
  o.startValues = start;
  o.startStatuses = statuses;
  ASSERT_TRUE(common::WriteLpData(path, m.View(), o));
  // The header "2 1 2" carries the column, row and coefficient counts. With negateObjective the
  // costs 1 and -3 come out as -1 and 3. The start section prints its count line, then the values
  // 1 and 0.5, then the statuses 1 and 3.
  EXPECT_EQ(printer_test::ReadAll(path),
            "first\nsecond\n2 1 2\n"
            "-1\n3\n"      // obj negated
            "4\n"          // rhs
            "L\n"          // senses
            "0\n1\n"       // matbeg
            "0\n0\n"       // matind
            "0\n0.5\n"     // lb
            "1\n9\n"       // ub
            "B\nC\n"       // ctype
            "2\n1\n"       // matval
            "1 initial solution\n1\n0.5\n1\n3\n");
  o.withStart = false;
  o.valueFormat = "%lf\n";
  o.negateObjective = false;
  ASSERT_TRUE(common::WriteLpData(path, m.View(), o));
  // The 38 characters cover exactly the two titles (13), the header (6), "1.000000\n" (9) and
  // "-3.000000\n" (10), so the objective is checked un-negated in the new format.
  EXPECT_EQ(printer_test::ReadAll(path).substr(0, 38), "first\nsecond\n2 1 2\n1.000000\n-3.000000\n");
  EXPECT_NE(printer_test::ReadAll(path).find("\n0 initial solution\n"), std::string::npos);
  o.valueFormat = "%d\n";  // prints no real
  // A format that does not print a real is refused, so WriteLpData returns false.
  EXPECT_FALSE(common::WriteLpData(path, m.View(), o));
  EXPECT_FALSE(common::WriteLpData((dir / "no" / "lp.dat").string(), m.View(), {}));
}

TEST(ModelFiles, PrintMasToFile) {
  std::string dir = printer_test::FreshDir().string(), path;
  const std::vector<int> values = {1, 2, 3};
  // Asks for 3 ints printed 2 per row. The expected text shows the title before the first row and
  // a space after each value. The written file's full path comes back through `path`.
  ASSERT_TRUE(common::PrintMasToFile(dir, "v.dat", "Values", path, values.data(), 'i', 3, 2));
  // A trailing slash is added to the directory string the caller passed in.
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(printer_test::ReadAll(path), "Values 1 2 \n3 \n");
}

}  // namespace
