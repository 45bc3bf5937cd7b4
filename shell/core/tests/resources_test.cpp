/*
 * Tests the shell's support tables and formats: the string tables of the shell and deporderview,
 * the texts of typed dialog values, and the dumps of fonts, pens and brushes that the GDI dump
 * functions write and read back. SetStringTables must run before any lookup, with the program's
 * table passed first and the shell's second.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "common/testing/test_dir.h"
#include "resources/deporderview_resources.h"
#include "resources/shell_resources.h"
#include "shell/core/gdi_dumps.h"
#include "shell/core/report_text.h"
#include "shell/core/string_table.h"
#include "shell/core/value_transfer.h"

namespace shell {
namespace {

// Every id that the shell and deporderview look up, with the program's table in front.
TEST(StringTables, EveryIdThatTheProgramsUseIsThere) {
  SetStringTables(resources::DeporderviewStrings(), resources::ShellStrings());
  for (int id : {1600, 1601, 1602, 1603, 1650, 1700, 1701, 1703, 2015, 2600, 2601, 2602, 2603, 2604, 2605, 2606, 3950,
                 3951, 3952, 20014, 32522, 32524, 32525}) {
    // Each listed id must resolve, and its text must be valid UTF-8.
    EXPECT_TRUE(HasString(id)) << id;
    EXPECT_TRUE(IsValidUtf8(LoadString(id))) << id;
  }
  EXPECT_STREQ(LoadString(1650), "DEPORDERPLAN");
  // FormatId fills string 1701 with the directory, separator and file name, giving the full path
  // inside the message.
  EXPECT_EQ(FormatId(1701, "/data", '/', "errors.out"), "Error in input data. Details are in file </data/errors.out>.");
  // Carried with the shell's strings although no code shows it.
  EXPECT_STREQ(LoadString(3951), "Слишком много открытых окон. \nПопробуйте закрыть некоторые");
  // These ids must be in neither table.
  for (int id : {20002, 32520}) EXPECT_FALSE(HasString(id)) << id;
}

TEST(StringTablesDeathTest, AnUnknownIdStopsTheProgram) {
  SetStringTables(resources::DeporderviewStrings(), resources::ShellStrings());
  // LoadString of an id in no table ends the program with a message naming the id, instead of
  // returning a text.
  EXPECT_DEATH(LoadString(3953), "string 3953 is in no string table");
}

TEST(ValueTransfer, TextsOfTypedValues) {
  const int32_t i = 42;
  const double d = 2.5;
  EXPECT_EQ(ValueText("%d", 'i', &i, false), "42");
  EXPECT_EQ(ValueText("%8.3f", 'd', &d, false), "2.5");
  const int32_t zero = 0;
  // A zero prints nothing unless printZero is set.
  EXPECT_EQ(ValueText("%d", 'i', &zero, false), "");
  EXPECT_EQ(ValueText("%d", 'i', &zero, true), "0");
  EXPECT_EQ(ValueText("%s", 'i', &i, false), "");  // a format that does not fit the type
  int32_t read = 5;
  // Only the first two characters are read, so "1234" gives 12.
  EXPECT_TRUE(ReadValueText("1234", 2, "%d", 'i', &read));
  EXPECT_EQ(read, 12);
  read = 5;
  // A failed read returns false.
  EXPECT_FALSE(ReadValueText("x", kDefaultValueLength, "%d", 'i', &read));
}

TEST(GdiDumps, FontsPensAndBrushesReadBackAsWritten) {
  testing_support::TempDir dir("gdi_dumps");
  TLogFont font = InitLogFont(-12, 700, 204, true, "Courier New");
  const TLogPen pen{2, 3, 0, 0x0000FF};
  const TLogBrush brush{2, 0x00FF00, 5};
  {
    std::FILE* file = std::fopen(dir.File("dump.txt").c_str(), "w");
    ASSERT_TRUE(file);
    PrintLogFont(file, font);
    PrintPen(file, &pen);
    PrintBrush(file, &brush);
    std::fclose(file);
  }
  std::FILE* file = std::fopen(dir.File("dump.txt").c_str(), "r");
  ASSERT_TRUE(file);
  TLogFont fontBack;
  TLogPen penBack;
  TLogBrush brushBack;
  // The reads must follow the order in which the objects were written, font first.
  EXPECT_TRUE(ReadLogFont(file, fontBack));
  EXPECT_TRUE(ReadLogPen(file, penBack));
  EXPECT_TRUE(ReadLogBrush(file, brushBack));
  // Reading past the last object fails.
  EXPECT_FALSE(ReadLogPen(file, penBack));  // nothing left
  std::fclose(file);
  EXPECT_EQ(fontBack.height, -12);
  EXPECT_EQ(fontBack.weight, 700);
  EXPECT_TRUE(fontBack.italic);
  // The test never passes these two values, so InitLogFont supplies them itself.
  EXPECT_EQ(fontBack.quality, 2);
  EXPECT_EQ(fontBack.pitchAndFamily, 18);
  EXPECT_EQ(penBack.color, 0xFF);
  EXPECT_EQ(penBack.widthX, 3);
  EXPECT_EQ(brushBack.hatch, 5);
  const std::string text = dir.Read("dump.txt");
  // Numbers are written right-aligned, one per line, starting with the font's height.
  EXPECT_EQ(text.substr(0, 10), " -12\n   0\n");
  // Missing objects are named, not dumped.
  std::FILE* missing = std::fopen(dir.File("missing.txt").c_str(), "w");
  // With a null pen, PrintPen writes its title and then a line naming the function and the object.
  PrintPen(missing, nullptr, "pen");
  EXPECT_FALSE(PrintFont(missing, nullptr));
  std::fclose(missing);
  EXPECT_EQ(dir.Read("missing.txt").substr(0, 17), "pen\nPrintPen pen=");
  // The LOGPEN and LOGBRUSH forms: a title line, then the fields as the object forms write them.
  std::FILE* logs = std::fopen(dir.File("logs.txt").c_str(), "w");
  PrintLogPen(logs, pen, "pen");
  PrintLogBrush(logs, brush, "brush");
  // A null file is accepted and adds nothing to the opened file.
  PrintLogPen(nullptr, pen);
  std::fclose(logs);
  EXPECT_EQ(dir.Read("logs.txt"), "pen\n       2\n       3\n       0\n     255\nbrush\n       2\n   65280\n       5\n");
  // The object forms in the first dump give the same lines as PrintLogPen and PrintLogBrush.
  EXPECT_NE(text.find("       2\n       3\n       0\n     255\n       2\n   65280\n       5\n"), std::string::npos);
}

}  // namespace
}  // namespace shell
