/*
 * Tests how printf_format.h classifies a format string for printing and for scanning, and the
 * wrappers that print or scan one value through such a format. A format is accepted when it has no
 * argument-taking conversion, or exactly one whose argument kind fits the call. The print wrappers
 * return false and leave the output empty otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/printf_format.h"

namespace {

using common::ArgKind;

TEST(PrintfFormat, OnlyFormatsWithOneFittingConversionAreUsed) {
  struct Case {
    std::string format;
    ArgKind print, scan;
  };
  // print and scan give the ArgKind each analysis should report: kNone for a format that takes no
  // argument, kInvalid for a refused one. "%c" is a char when printing but text when scanning.
  const std::vector<Case> cases = {
      {"%d", ArgKind::kSignedInt, ArgKind::kSignedInt},
      {"x=%-5ld;", ArgKind::kSignedInt, ArgKind::kInvalid},  // flags are for printing only
      {"%hhu", ArgKind::kUnsignedInt, ArgKind::kUnsignedInt},
      {"%5.2f", ArgKind::kReal, ArgKind::kInvalid},           // no precision when scanning
      {"%Lg", ArgKind::kReal, ArgKind::kReal},
      {"%s", ArgKind::kText, ArgKind::kText},
      {"%c", ArgKind::kChar, ArgKind::kText},
      {"%[^,]", ArgKind::kInvalid, ArgKind::kText},
      {"%*d%d", ArgKind::kInvalid, ArgKind::kSignedInt},      // a suppressed field takes no argument
      {"100%%", ArgKind::kNone, ArgKind::kNone},
      {"text", ArgKind::kNone, ArgKind::kNone},
      {"%d %d", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%*d", ArgKind::kInvalid, ArgKind::kNone},
      {"%.*f", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%n", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%p", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%ls", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%hf", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%1$d", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%[abc", ArgKind::kInvalid, ArgKind::kInvalid},
      // Printed fields are bounded (scanning widths only limit what is read).
      {"%1000d", ArgKind::kSignedInt, ArgKind::kSignedInt},
      {"%1001d", ArgKind::kInvalid, ArgKind::kSignedInt},
      {"%0999999999d", ArgKind::kInvalid, ArgKind::kSignedInt},
      {"%99999999999999999999999d", ArgKind::kInvalid, ArgKind::kSignedInt},
      {"%.1000f", ArgKind::kReal, ArgKind::kInvalid},
      {"%5.1001f", ArgKind::kInvalid, ArgKind::kInvalid},
      {"%.00005f", ArgKind::kReal, ArgKind::kInvalid},
      {"%.999999999s", ArgKind::kInvalid, ArgKind::kInvalid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::AnalyzePrintFormat(c.format).kind, c.print) << c.format;
    EXPECT_EQ(common::AnalyzeScanFormat(c.format).kind, c.scan) << c.format;
  }
}

TEST(PrintfFormat, ValuesArePassedAsTheFormatNamesThem) {
  std::string out;
  // PrintfInteger passes the value as the type the length modifier names, so printf narrows it
  // itself: 40000 as a short is 40000 - 65536 = -25536.
  EXPECT_TRUE(common::PrintfInteger("%ld", 40000, out));
  EXPECT_EQ(out, "40000");
  EXPECT_FALSE(common::PrintfInteger("%lld|%hd", -5, out));
  EXPECT_TRUE(common::PrintfInteger("%hd", 40000, out));  // printf itself narrows to short
  EXPECT_EQ(out, "-25536");
  EXPECT_TRUE(common::PrintfInteger("%x", 255, out));
  EXPECT_EQ(out, "ff");
  EXPECT_TRUE(common::PrintfReal("%Lg", 0.5, out));
  EXPECT_EQ(out, "0.5");
  // A refused format clears out rather than keeping an earlier result.
  EXPECT_FALSE(common::PrintfReal("%d", 0.5, out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(common::PrintfText("[%-4s]", "ab", out));
  EXPECT_EQ(out, "[ab  ]");
  EXPECT_TRUE(common::PrintfChar("%c%%", 'z', out));
  EXPECT_EQ(out, "z%");
  EXPECT_FALSE(common::PrintfText(nullptr, "x", out));
  // A huge field is refused before anything is allocated.
  out = "old";
  EXPECT_FALSE(common::PrintfInteger("%999999999d", 1, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(common::PrintfReal("%.999999999f", 1, out));
  EXPECT_FALSE(common::PrintfText("%999999999s", "x", out));
  // 1000 is the widest printed field that is accepted, and it fills exactly 1000 characters.
  EXPECT_TRUE(common::PrintfInteger("%1000d", 7, out));
  EXPECT_EQ(out.size(), 1000u);

  long long v = 0;
  EXPECT_TRUE(common::ScanfInteger(" 123", "%ld", v));
  EXPECT_EQ(v, 123);
  // ScanfInteger refuses a value outside the named type: 128 does not fit a signed char, and -1 is
  // not unsigned.
  EXPECT_FALSE(common::ScanfInteger("128", "%hhd", v));
  EXPECT_FALSE(common::ScanfInteger("-1", "%u", v));
  EXPECT_TRUE(common::ScanfInteger("skip 7", "%*s %d", v));
  EXPECT_EQ(v, 7);
  double d = 0;
  // The destination decides the type, not the length modifier: "%Lf" still fills a double, and
  // "%lf" fills a float.
  EXPECT_TRUE(common::ScanfDouble("2.5", "%Lf", d));
  EXPECT_DOUBLE_EQ(d, 2.5);
  float f = 0;
  EXPECT_TRUE(common::ScanfFloat("0.1", "%lf", f));
  EXPECT_EQ(f, 0.1f);
  std::string text;
  EXPECT_TRUE(common::ScanfText("ab", "%10c", text));  // asks for more than the text holds
  EXPECT_EQ(text, "ab");
  // "%3c" takes exactly three characters of the four that are there.
  EXPECT_TRUE(common::ScanfText("abcd", "%3c", text));
  EXPECT_EQ(text, "abc");
  // ScanfText refuses a "%c" width this large, although the analysis above accepts large scanning
  // widths for "%d".
  EXPECT_FALSE(common::ScanfText("ab", "%9999999c", text));
}

}  // namespace
