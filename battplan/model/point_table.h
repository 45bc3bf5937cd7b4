#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace battplan {

// The line through (x0, y0) and (x1, y1): slope and intercept. False, with both 0, when
// x0 = x1.
bool SegmentCoefficients(float x0, float y0, float x1, float y1, float& slope, float& intercept);

// The lines through consecutive points (i, i+1): n - 1 slopes and intercepts. False at the
// first pair with equal x (the coefficients before it are kept); true for fewer than two points.
bool SegmentsThroughPoints(std::span<const float> x, std::span<const float> y, std::vector<float>& slopes,
                           std::vector<float>& intercepts);

// Points of a function given as pairs of rows (x values, then as many y values), and the
// segments through them.
struct PointTable {
  std::vector<float> x, y, slopes, intercepts;
};

// Reads the file's row pairs to its end; the last complete pair is the result (each pair is
// also written to the debug log, when open). False when the file cannot be opened, a row of
// x holds more than `capacity` values or a bad value, a row of y holds another number of
// values, or the segments cannot be formed. A row of x without its row of y ends the reading.
bool ReadPointTable(const std::string& path, size_t capacity, char separator, PointTable& table);

}  // namespace battplan
