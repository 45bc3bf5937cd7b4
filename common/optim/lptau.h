#pragma once
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "common/optim/lptau_numerators.h"

namespace common {

// Points of the LP-tau (Sobol') sequence scaled into a box. The swarms' sampling mode takes
// one point per iteration through GetScaled; a whole set of points can also be generated,
// written and read back as text.
class TLPTposl {
 public:
  // Point numbers and coordinates that the direction table covers.
  static constexpr int kMaxPointNumber = (1 << kLpTauBits) - 1;  // 65535
  static constexpr int kMaxDimension = kLpTauCoordinates;         // 40

  // Copies the bounds (missing entries are 0); with n > 0 holds n points, all 0 until
  // Generate fills them.
  TLPTposl(int n, int dimension, std::span<const float> minVal, std::span<const float> maxVal);
  // Reads the bounds file; throws std::runtime_error(" Error File not found ") when it cannot
  // be opened and std::runtime_error(" Error in reading file") when ReadBounds fails.
  explicit TLPTposl(const std::string& fileName);
  explicit TLPTposl(std::FILE* file);

  // 0, or -1 no file; -2 the first line (or an empty file) gives no "n dimension";
  // -3 n outside 1..65534; -4 dimension outside 1..40; -5 the file ends before every
  // bound line; -6 a bound line without two numbers.
  int ReadBounds(std::FILE* file);

  // Coordinate j (1..40) of point number i (1..65535), in [0, 1); 0 outside the table.
  static double LPTau(int i, int j);
  // minVal[j] + (maxVal[j] - minVal[j]) * LPTau(i + 1, j + 1), indices from 0; 0 for a
  // coordinate outside the box.
  float GetScaled(int i, int j) const;
  void Generate();

  // The stored coordinate; 0 for indices outside the set or without points.
  float GetPoint(int i, int j) const;
  // Exchanges two stored points; indices outside the set are ignored.
  void SwapPoints(int a, int b);

  // 0, or -2 without points, -1 file missing, -3 the file ends early, -4 a line does not
  // hold exactly `dimension` blank-separated numbers.
  int ReadPoints(const std::string& fileName);
  int ReadPoints(std::FILE* file);
  // One line per point, "%f " per coordinate. 0, or -2 without points, -1 when the file
  // cannot be created.
  int WritePoints(const std::string& fileName) const;
  int WritePoints(std::FILE* file) const;

  // The swarms keep the box of their point set in step with their own bounds.
  void SetBounds(int j, float minValue, float maxValue);

  int GetNumber() const { return n_; }
  int GetDimension() const { return dimension_; }
  std::span<const float> GetMinVal() const { return minVal_; }
  std::span<const float> GetMaxVal() const { return maxVal_; }

  static double Pow2(int k);
  static double FracPart(double x);

 private:
  void Allocate(int n, int dimension);

  int n_ = 0;  // points held
  int dimension_ = 0;  // coordinates of a point
  std::vector<float> minVal_;  // the box the points are scaled into: lower bound per coordinate
  std::vector<float> maxVal_;  // upper bound per coordinate
  std::vector<float> points_;  // n_ rows of dimension_
};

}  // namespace common
