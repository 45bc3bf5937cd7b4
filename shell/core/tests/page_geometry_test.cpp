#include <gtest/gtest.h>

#include "shell/core/font_fitting.h"
#include "shell/core/log_font.h"
#include "shell/core/page_geometry.h"
#include "shell/core/paper.h"

namespace shell {
namespace {

TEST(GetPaperSize, PaperCodesOrientationAndDefaults) {
  const struct {
    TPaperInfo paper;
    bool landscapeDefault;
    int width, height;
  } cases[] = {
      {{1, 2}, false, 279, 215},        // Letter, landscape
      {{9, 1}, false, 210, 297},        // A4
      {{8, 1}, false, 297, 420},        // A3
      {{5, 1}, false, 215, 355},        // Legal
      {{11, 2}, false, 210, 148},       // A5, landscape
      {{41, 1}, false, 215, 330},
      {{99, 1}, false, 210, 297},       // unknown: A4
      {{99, 1}, true, 297, 210},        // unknown, landscape default
      {{99, 2}, true, 210, 297},        // ... then swapped by the orientation
      {{256, 1, 1005, 2009}, false, 100, 200},
      {{0, 2, 1005, 2009}, false, 200, 100},
  };
  for (const auto& c : cases) {
    const TPaperSize size = GetPaperSize(&c.paper, c.landscapeDefault);
    EXPECT_EQ(size.width, c.width) << c.paper.paperCode;
    EXPECT_EQ(size.height, c.height) << c.paper.paperCode;
  }
  EXPECT_EQ(GetPaperSize(nullptr).width, 210);
  EXPECT_EQ(GetPaperSize(nullptr, true).width, 297);
  const TPaperInfo a5{11, 1};
  EXPECT_TRUE(CheckPaperSize(&a5, 148, 210));
  EXPECT_FALSE(CheckPaperSize(&a5, 149, 210));
  EXPECT_FALSE(CheckPaperSize(&a5, 148, 211));
}

TEST(CalcPageSize, FullPagePrinterTakesTheMarginsAsOffsets) {
  // 600 dpi on A4 in full-page mode: the printer's page is the paper.
  const TDeviceScale printer = MakeDeviceScale(210, 297, 4960, 7015, 600);
  const TDeviceScale screen = MakeDeviceScale(400, 300, 1600, 1200, 96);
  const TPageGeometry g = CalcPageSize({210, 297}, TPageSettings{}, printer, screen);
  EXPECT_EQ(g.leftOffset, 30);
  EXPECT_EQ(g.rightOffset, 10);
  EXPECT_EQ(g.topOffset, 25);
  EXPECT_EQ(g.bottomOffset, 25);
  EXPECT_EQ(g.headerPosition, 15);
  EXPECT_EQ(g.footerPosition, 297 - 15);
  EXPECT_EQ(g.printableWidth, static_cast<int>(170.0f * (4960.0f / 210.0f)));
  EXPECT_EQ(g.printableHeight, static_cast<int>(247.0f * (7015.0f / 297.0f)));
  EXPECT_EQ(g.paperWidthOnScreen, 840);
}

TEST(CalcPageSize, APrinterPageSmallerThanThePaperIsTakenAsCentred) {
  const TDeviceScale printer = MakeDeviceScale(200, 287, 2000, 2870, 254);
  const TPageGeometry g = CalcPageSize({210, 297}, TPageSettings{}, printer, TDeviceScale{});
  EXPECT_EQ(g.leftOffset, 25);    // 30 - 10 / 2
  EXPECT_EQ(g.rightOffset, 5);    // 10 + 5 - 10
  EXPECT_EQ(g.topOffset, 20);
  EXPECT_EQ(g.bottomOffset, 20);
  EXPECT_EQ(g.headerPosition, 10);
  EXPECT_EQ(g.footerPosition, 297 - 15 - 5);
  EXPECT_EQ(MakeDeviceScale(0, 0, 0, 0, 0).logPixelsY, 1);  // no printer: scale 1
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
  const struct {
    int a, b, c, result;
  } cases[] = {{96, 10, 72, 13}, {96, 9, 72, 12}, {3, 1, 2, 2}, {-3, 1, 2, -2}, {3, -1, 2, -2},
               {5, 1, 3, 2},     {4, 1, 3, 1},    {600, 10, 72, 83}, {7, 1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}

TEST(SmallFontHeight, IsComputedInDouble) {
  EXPECT_EQ(SmallFontHeight(-10, 0.7f), -6);
  // The same product in single precision would give -7: the reason for double here.
  EXPECT_EQ(static_cast<int>(-10.0f * 0.7f), -7);
  const TViewFonts fonts = DeriveViewFonts(TLogFont{}, 0.7f);
  EXPECT_EQ(fonts[kBoldFont].weight, 700);
  EXPECT_TRUE(fonts[kItalicFont].italic);
  EXPECT_EQ(fonts[kSmallFont].height, -6);
  EXPECT_EQ(fonts[kSymbolFont].face, "Symbol");
  EXPECT_EQ(fonts[kNormalFont].face, "Courier New");
}

// A monospaced font whose average width is 6/10 of its pixel height.
class TLinearMeasurer : public TFontMeasurer {
 public:
  int LogPixelsY() const override { return 72; }  // one pixel per point
  TFontMetrics Measure(const TLogFont&, int pixelHeight) override {
    ++calls;
    return {pixelHeight * 6 / 10, pixelHeight, 1, pixelHeight * 8 / 10};
  }
  int calls = 0;
};

TEST(FitFont, ShrinksUntilTheTextFitsAndReportsItsLinesPerPage) {
  TLinearMeasurer measurer;
  TFitTarget target{true, 300, 1000, 80, 500, {}};  // 80 columns into 300 pixels: 6 px -> 10 points fits? 6*80=480 no
  TLogFont font;
  int linesPerPage = 0;
  FitFont(font, measurer, target, TFitFlags{}, linesPerPage);
  EXPECT_EQ(font.height, -6);  // 6 points: 3 px wide x 80 = 240 <= 300; 7 points: 4 x 80 = 320
  EXPECT_EQ(linesPerPage, 1000 / 7);
}

// The body keeps clear of the header and footer lines: a header that reaches below the top
// margin pushes the body down, a footer above the bottom margin ends it sooner, and the lines
// per page are those that fit in between.
TEST(FitFont, TheBodyLeavesRoomForHeaderAndFooter) {
  struct Case {
    const char* name;
    TPageBand band;
    int top, height;
  };
  // Lines of 10 px; the margins give the body 100..900.
  const Case cases[] = {
      {"both well outside the body", {100, 20, 990}, 100, 800},
      {"the header line ends where the body starts", {100, 90, 990}, 100, 800},
      {"a header that reaches into the body", {100, 150, 990}, 160, 740},
      {"a footer that starts inside the body", {100, 20, 850}, 100, 740},
      {"a footer on the last line", {100, 20, 900}, 100, 790},
      {"no header or footer", TPageBand{.bodyTop = 100}, 100, 800},
      {"nothing left", {100, 500, 400}, 510, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBodyArea area = BodyArea(c.band, 800, 10);
    EXPECT_EQ(area.top, c.top);
    EXPECT_EQ(area.height, c.height);
  }
  TLinearMeasurer measurer;  // 10 points: 10 px + 1 px leading
  TLogFont font;
  int linesPerPage = 0;
  ASSERT_TRUE(FontFitsPage(font, measurer, {true, 1000, 800, 10, 500, {100, 20, 990}}, linesPerPage));
  EXPECT_EQ(linesPerPage, 800 / 11);
  ASSERT_TRUE(FontFitsPage(font, measurer, {true, 1000, 800, 10, 500, {100, 150, 850}}, linesPerPage));
  EXPECT_EQ(linesPerPage, (850 - 11 - (150 + 11)) / 11);
}

TEST(FitFont, StopsAtFourPointsWhenNothingFits) {
  TLinearMeasurer measurer;
  TFitTarget target{true, -50, -10, 80, 500, {}};  // margins wider than the paper
  TLogFont font;
  int linesPerPage = 0;
  FitFont(font, measurer, target, TFitFlags{}, linesPerPage);
  EXPECT_EQ(font.height, -kSmallestFitPoints);
  EXPECT_EQ(linesPerPage, 1);
  EXPECT_LT(measurer.calls, 20);
}

TEST(FitFont, GrowsOnlyWhenAskedAndStopsAtSeventyTwoPoints) {
  TLinearMeasurer measurer;
  TLogFont font;
  int linesPerPage = 0;
  FitFont(font, measurer, {true, 100000, 1000, 10, 5}, TFitFlags{true, true, true}, linesPerPage);
  EXPECT_EQ(font.height, -kLargestFitPoints);
  font = TLogFont{};
  FitFont(font, measurer, {true, 400, 1000, 10, 5}, TFitFlags{true, true, true}, linesPerPage);
  EXPECT_EQ(font.height, -68);  // 68 points: 40 px x 10 = 400 fits; 69: 41 x 10 does not
  font = TLogFont{};
  FitFont(font, measurer, {true, 400, 1000, 10, 5}, TFitFlags{true, true, false}, linesPerPage);
  EXPECT_EQ(font.height, -10);  // enlarging not permitted
}

TEST(FitFont, WithoutPrinterAllLinesAreOnePage) {
  TLinearMeasurer measurer;
  TLogFont font;
  int linesPerPage = 0;
  FitFont(font, measurer, {false, 0, 0, 1000, 37}, TFitFlags{}, linesPerPage);
  EXPECT_EQ(font.height, -10);
  EXPECT_EQ(linesPerPage, 37);
  EXPECT_EQ(measurer.calls, 0);
}

}  // namespace
}  // namespace shell
