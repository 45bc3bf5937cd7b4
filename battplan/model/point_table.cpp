/*
 * Reads a piecewise-linear function from a text file of row pairs, x values then y values, and
 * works out the slope and intercept of every segment between neighbouring points. ReadPointTable
 * walks the lines two at a time, ReadRow checks and parses each row, and SegmentsThroughPoints
 * applies SegmentCoefficients to each consecutive point pair.
 */
#include "battplan/model/point_table.h"

#include <cstdio>

#include "common/report/debug_log.h"
#include "common/table/table_lines.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"

namespace battplan {
namespace {

// One row of values: count fields, each "%g", joined by the separator.
void LogRow(std::FILE* log, const std::vector<float>& values, char separator) {
  // The separator goes only between values: {1, 2.5} with ';' prints "1;2.5".
  for (size_t i = 0; i < values.size(); ++i) std::fprintf(log, i + 1 < values.size() ? "%g%c" : "%g", values[i], separator);
  std::fprintf(log, "\n");
}

// The row's values when it holds n of them (n < 0: any count up to the capacity).
bool ReadRow(const std::string& line, char separator, int n, size_t capacity, std::vector<float>& values) {
  const int count = common::CountFields(line, separator);
  // The y row passes the x row's count as n, so the two rows must have the same length.
  if (count <= 0 || static_cast<size_t>(count) > capacity || (n >= 0 && count != n)) return false;
  values.assign(static_cast<size_t>(count), 0.0f);
  // A row counts only when every one of its fields parses.
  return common::ReadFloatMas(line, count, values, separator) == count;
}

}  // namespace

bool SegmentCoefficients(float x0, float y0, float x1, float y1, float& slope, float& intercept) {
  slope = intercept = 0;
  const float d = x1 - x0;
  if (d == 0) return false;
  slope = (y1 - y0) / d;
  // Example: (1, 2) and (3, 6) give slope 4 / 2 = 2 and intercept 2 - 1 * 2 = 0.
  intercept = y0 - x0 * slope;
  return true;
}

bool SegmentsThroughPoints(std::span<const float> x, std::span<const float> y, std::vector<float>& slopes,
                           std::vector<float>& intercepts) {
  slopes.clear(), intercepts.clear();
  for (size_t i = 0; i + 1 < x.size() && i + 1 < y.size(); ++i) {
    float slope = 0, intercept = 0;
    if (!SegmentCoefficients(x[i], y[i], x[i + 1], y[i + 1], slope, intercept)) return false;
    slopes.push_back(slope), intercepts.push_back(intercept);
  }
  return true;
}

bool ReadPointTable(const std::string& path, size_t capacity, char separator, PointTable& table) {
  common::TableLines lines;
  if (!lines.Load(path)) return false;
  common::RowSource rows(lines);
  std::string line;
  std::vector<float> x, y;
  while (rows.ReadLine(line)) {
    if (!ReadRow(line, separator, -1, capacity, x)) return false;
    if (!rows.ReadLine(line)) break;
    PointTable pair;
    if (!ReadRow(line, separator, static_cast<int>(x.size()), capacity, y)) return false;
    if (!SegmentsThroughPoints(x, y, pair.slopes, pair.intercepts)) return false;
    pair.x = x, pair.y = y;
    // The table is replaced only after a pair passes every check, so a later pair that fails
    // returns false with the last good pair still in the table.
    table = std::move(pair);
    if (std::FILE* log = common::DebugLog()) {
      for (const auto* values : {&table.x, &table.y, &table.slopes, &table.intercepts}) LogRow(log, *values, separator);
    }
  }
  return true;
}

}  // namespace battplan
