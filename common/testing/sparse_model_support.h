#pragma once
// Sparse models owned by a test or a benchmark: built column by column (optionally with unused
// slots after each column, as the battery model leaves them), or at random.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "common/lp/sparse_model.h"

namespace testing_support {

struct OwnedModel {
  int numcols = 0, numrows = 0;
  std::vector<double> obj, rhs, matval, lb, ub;
  std::vector<char> sense, ctype;
  std::vector<int> matbeg, matcnt, matind;

  void AddRow(char rowSense, double right) {
    sense.push_back(rowSense);
    rhs.push_back(right);
    ++numrows;
  }
  // The column's coefficients (row, value) in the next slots; `gap` unused slots follow them,
  // holding a row out of range and a NaN that no reader may take.
  void AddColumn(double cost, double lower, double upper, char type,
                 const std::vector<std::pair<int, double>>& coefficients, int gap = 0) {
    obj.push_back(cost);
    lb.push_back(lower);
    ub.push_back(upper);
    ctype.push_back(type);
    matbeg.push_back(static_cast<int>(matind.size()));
    matcnt.push_back(static_cast<int>(coefficients.size()));
    for (const auto& [row, value] : coefficients) {
      matind.push_back(row);
      matval.push_back(value);
    }
    matind.insert(matind.end(), static_cast<size_t>(gap), 1 << 30);
    matval.insert(matval.end(), static_cast<size_t>(gap), std::numeric_limits<double>::quiet_NaN());
    ++numcols;
  }
  int NumCoefficients() const {
    int n = 0;
    for (int c : matcnt) n += c;
    return n;
  }
  common::SparseModel View() const {
    return {numcols, numrows, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, ctype};
  }
};

struct RandomModelShape {
  int numcols = 30, numrows = 15;
  int perColumn = 4;         // coefficients of a column (distinct rows)
  bool mip = false;          // 'B' and 'I' columns besides 'C'
  bool gaps = false;         // unused slots after some columns
};

// A feasible, bounded random model: the rows are built around a point within the bounds
// (integer in the integer columns); numbers are arbitrary doubles, not short decimals.
inline OwnedModel RandomModel(unsigned seed, const RandomModelShape& shape) {
  std::mt19937 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  OwnedModel m;
  std::vector<double> point(static_cast<size_t>(shape.numcols));
  std::vector<double> rowValue(static_cast<size_t>(shape.numrows), 0.0);
  std::vector<int> rows(static_cast<size_t>(shape.numrows));
  for (int i = 0; i < shape.numrows; ++i) rows[i] = i;
  for (int j = 0; j < shape.numcols; ++j) {
    const char type = shape.mip ? "CCBI"[below(4)] : 'C';
    double lower = 0, upper = 1;
    if (type == 'I') upper = 1 + below(9);
    if (type == 'C') {
      lower = below(3) == 0 ? -uniform(0, 5) : 0;
      upper = uniform(1, 20);
    }
    const double cost = (below(5) == 0 ? 1.0 : uniform(-10, 10)) * (below(7) == 0 ? 0 : 1);
    if (type == 'C' && cost >= 0 && below(3) == 0) upper = std::numeric_limits<double>::infinity();
    const double x = type == 'C' ? uniform(lower, std::min(upper, lower + 10)) : below(static_cast<int>(upper) + 1);
    point[j] = x;
    std::shuffle(rows.begin(), rows.end(), rng);
    std::vector<std::pair<int, double>> coefficients;
    for (int k = 0; k < std::min(shape.perColumn, shape.numrows); ++k) {
      const int pick = below(4);
      const double value = pick == 0 ? 1.0 : pick == 1 ? -1.0 : uniform(-10, 10);
      coefficients.emplace_back(rows[k], std::fabs(value) < 1e-3 ? 0.5 : value);
      rowValue[rows[k]] += coefficients.back().second * x;
    }
    m.AddColumn(cost, lower, upper, type, coefficients, shape.gaps && below(3) == 0 ? 1 + below(2) : 0);
  }
  for (int i = 0; i < shape.numrows; ++i) {
    const int pick = below(3);
    m.AddRow("EGL"[pick], pick == 0 ? rowValue[i] : pick == 1 ? rowValue[i] - uniform(0, 3) : rowValue[i] + uniform(0, 3));
  }
  return m;
}

}  // namespace testing_support
