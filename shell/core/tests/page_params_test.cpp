/*
 * Tests how ApplyPageFields turns the page dialog's text fields into TPageParams. A field outside
 * its range is refused with its control id and a message, leaves the parameters untouched and
 * reports no change. An accepted set is stored whole, and a change is reported only when some
 * field differs. Each test reads the fixture's parameters back into fields with PageFieldsOf, so
 * only the fields a test edits differ.
 */
#include <gtest/gtest.h>

#include "resources/shell_resources.h"
#include "shell/core/page_headers.h"
#include "shell/core/page_params.h"
#include "shell/core/string_table.h"

namespace shell {
namespace {

class PageParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // The refusal messages compared below are built from the shell's string table, so it is set
    // before any check runs.
    SetStringTables({}, resources::ShellStrings());
    params.header = U"Old header";
    // These numbering settings differ from every value the tests write, so a kept setting can be
    // told from a stored one; 3 is the first page number.
    params.numbering = {kNumberAtBottom, kAlignInside, true, true, 3};
  }
  TPageParams params;
};

TEST_F(PageParams, ARefusedValueStoresNothing) {
  // The header is edited in every case, so a refusal that stored part of the fields would show. An
  // empty distance is refused like an out-of-range number, and its message quotes nothing between
  // the two spaces.
  const struct {
    const char* headerDistance;
    const char* firstPage;
    int refusedId;
    const char* message;
  } cases[] = {{"14", "3", kHeaderDistanceEditId, "Value 14 is not in the range 15 to 50."},
               {"20", "1000", kFirstPageEditId, "Value 1000 is not in the range 1 to 999."},
               {"", "3", kHeaderDistanceEditId, "Value  is not in the range 15 to 50."}};
  for (const auto& c : cases) {
    // This copy proves that a refusal stores no field, not even the valid new header.
    const TPageParams before = params;
    TPageFields fields = PageFieldsOf(params);
    fields.header = U"New header";
    fields.headerDistance = c.headerDistance;
    fields.firstPageNumber = c.firstPage;
    // It starts true so the test can see a refusal clear it.
    bool changed = true;
    const TPageCheck check = ApplyPageFields(fields, params, changed);
    EXPECT_FALSE(check.accepted);
    EXPECT_EQ(check.refusedId, c.refusedId);
    EXPECT_EQ(check.message, c.message);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(params == before);
  }
}

TEST_F(PageParams, UncheckingNumbersKeepsTheirSettings) {
  TPageFields fields = PageFieldsOf(params);
  // With numbers unchecked, the other numbering fields are ignored and the stored settings are
  // kept, even the valid first page 7.
  fields.printNumbers = false;
  fields.position = kNumberAtTop;
  fields.alignment = kAlignLeft;
  fields.firstPageNumber = "7";
  fields.numberOnFirstPage = false;
  bool changed = false;
  ASSERT_TRUE(ApplyPageFields(fields, params, changed).accepted);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(params.numbering.printNumbers);
  EXPECT_EQ(params.numbering.position, kNumberAtBottom);
  EXPECT_EQ(params.numbering.alignment, kAlignInside);
  EXPECT_EQ(params.numbering.firstPageNumber, 3);
  EXPECT_TRUE(params.numbering.numberOnFirstPage);
}

TEST_F(PageParams, StoresEveryFieldWholeAndReportsAChangeOnlyWhenOneDiffers) {
  // Forty wide characters show that the header keeps its full length and its non-ASCII text. The
  // values 50 and 999 are the upper ends of their ranges and are accepted.
  const std::u32string fullWidth(40, U'Ж');
  TPageFields fields = PageFieldsOf(params);
  bool changed = true;
  ASSERT_TRUE(ApplyPageFields(fields, params, changed).accepted);
  EXPECT_FALSE(changed);  // OK without an edit
  fields.header = fullWidth;
  fields.footerDistance = "50";
  fields.firstPageNumber = "999";
  fields.alignment = kAlignCentre;
  ASSERT_TRUE(ApplyPageFields(fields, params, changed).accepted);
  EXPECT_TRUE(changed);
  EXPECT_EQ(params.header, fullWidth);  // the last character is kept
  EXPECT_EQ(params.page.footerDistance, 50);
  EXPECT_EQ(params.numbering.firstPageNumber, 999);
  EXPECT_EQ(params.numbering.alignment, kAlignCentre);
}

}  // namespace
}  // namespace shell
