/*
 * Tests FormLine and the row printers. FormLine builds one separator-joined row from typed value
 * pointers under a string of type letters, with optional per-field trimming and printf-style
 * formats, and returns the field count or a negative code. PrintIntRow, PrintFloatRow and
 * PrintCharRow print one row and its newline to a file. Formed rows are checked by reading them
 * back through ParseLine.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/table/table_row_writer.h"
#include "common/table/text_table.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

TEST(TableRowWriter, FormLineWritesRowsThatReadBack) {
  // The leading and trailing blanks of `full` are kept, since no trim array is passed here.
  const std::string full = " Depot 1 ", shortName = "D1";
  const double length = 0.1, whole = 1e8;
  // A third needs the digits 0.33333334 so that ParseLine gives back the identical float; 1e8 as a
  // double is written as "1e+08".
  const float power = 1.0f / 3.0f;
  const int16_t h = -5;
  const int32_t count = 40000;
  const std::array<common::FieldSource, 7> values = {&full, &shortName, &length, &power, &h, &count, &whole};
  std::string row;
  ASSERT_EQ(common::FormLine(row, "ssdfhid", values, ','), 7);
  EXPECT_EQ(row, " Depot 1 ,D1,0.1,0.33333334,-5,40000,1e+08");

  std::string f, s;
  double d = 0, d2 = 0;
  float p = 0;
  int16_t hh = 0;
  int32_t i = 0;
  const std::array<common::FieldTarget, 7> targets = {&f, &s, &d, &p, &hh, &i, &d2};
  ASSERT_EQ(common::ParseLine(row, "ssdfhid", targets, ','), 7);
  EXPECT_EQ(f, full);
  EXPECT_EQ(d, length);
  EXPECT_EQ(p, power);  // the same float, bit for bit
  EXPECT_EQ(i, count);
  EXPECT_EQ(d2, whole);

  // The trim array covers only two of the three fields. The first field loses its blanks ("Depot
  // 1"), a null format keeps the default text, "<%s>" wraps the text and "%.2f" turns 0.1 into
  // "0.10".
  const std::array<bool, 2> trim = {true, false};
  const std::array<const char*, 3> formats = {nullptr, "<%s>", "%.2f"};
  const std::array<common::FieldSource, 3> three = {&full, &shortName, &length};
  ASSERT_EQ(common::FormLine(row, "ssd", three, ';', trim, formats), 3);
  EXPECT_EQ(row, "Depot 1;<D1>;0.10");
}

TEST(TableRowWriter, FormLineFailures) {
  const std::string blank = "   ", name = "x";
  const int32_t v = 1;
  const std::array<common::FieldSource, 2> pair = {&name, &v};
  std::string row;
  // 'x' is no type letter, so the result is -n-2 = -4 for n = 2.
  EXPECT_EQ(common::FormLine(row, "sx", pair, ','), -4);   // -n-2
  EXPECT_EQ(common::FormLine(row, "s", pair, ','), -4);    // no letter for field 1
  EXPECT_EQ(common::FormLine(row, "ss", pair, ','), -1000);  // an integer is not a text
  const std::array<const char*, 2> badFormat = {nullptr, "%s"};
  // The int field gets a "%s" format, so field 1 fails with ~1 = -2. Field 0 was already written,
  // which leaves "x" in the row.
  EXPECT_EQ(common::FormLine(row, "si", pair, ',', {}, badFormat), -2);  // ~1
  EXPECT_EQ(row, "x");
  const std::array<common::FieldSource, 2> blankFirst = {&name, &blank};
  const std::array<bool, 2> trim = {false, true};
  EXPECT_EQ(common::FormLine(row, "ss", blankFirst, ',', trim), -2);  // empty after trimming
  const std::string empty;
  const std::array<common::FieldSource, 1> one = {&empty};
  // The only field is empty, so field 0 fails with ~0 = -1.
  EXPECT_EQ(common::FormLine(row, "s", one, ','), -1);
  const std::array<common::FieldSource, 1> null = {static_cast<const double*>(nullptr)};
  EXPECT_EQ(common::FormLine(row, "d", null, ','), -1000);
}

TEST(TableRowWriter, RowPrinters) {
  // The directory is removed before use, so a leftover from an earlier run cannot change the
  // content read back.
  const fs::path dir = fs::temp_directory_path() / "ebus_table_row_writer_RowPrinters";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "rows.txt").string();
  {
    // The file goes out of scope at the end of this block, before the content is read back.
    platform::FilePtr file = platform::OpenFile(path, "w");
    const std::array<int32_t, 4> ints = {1, -2, 40000, 7};
    const std::array<int32_t, 3> mask = {1, 0, 1};  // shorter than the row: the rest is unmasked
    // The mask entry 0 at position 1 prints 0 in place of -2. Positions 2 and 3 print their
    // values.
    common::PrintIntRow(file.get(), ints, ',', mask);
    common::PrintIntRow(file.get(), ints, ' ');
    const std::array<float, 4> floats = {0.1f, 2.5f, 1e8f, 1.0f / 3.0f};
    common::PrintFloatRow(file.get(), floats, ';');
    // An empty row still writes its newline, which gives the empty line in the expected content.
    common::PrintFloatRow(file.get(), {}, ',');
    // Each character of the text is one field.
    common::PrintCharRow(file.get(), "abc", ',');
  }
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "1,0,40000,7\n1 -2 40000 7\n0.1;2.5;1e+08;0.33333334\n\na,b,c\n");
  fs::remove_all(dir);
}

}  // namespace
