// The LP text of a model is the model itself: random sparse models (linear and mixed-integer,
// with unused slots between their columns) are written as LP text, read back with CoinLpIO
// and compared array by array, and the text solved on its own gives the objective that
// LPSolveProbl gives on the arrays.
#include <Cbc_C_Interface.h>
#include <ClpSimplex.hpp>
#include <CoinLpIO.hpp>
#include <CoinPackedMatrix.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/lp/lp_text.h"
#include "common/testing/sparse_model_support.h"
#include "common/testing/test_dir.h"
#include "lp_solve_probl.h"

namespace {

using testing_support::OwnedModel;

// Number of a name "x12" or "c3" (from 1), 0 when the name is not of that form.
int NameNumber(const char* name, char prefix) {
  return name && name[0] == prefix ? std::atoi(name + 1) : 0;
}

// Infinite bounds read back as CoinLpIO's infinity.
bool SameBound(double ours, double read, double infinity) {
  if (std::isinf(ours)) return std::fabs(read) >= infinity && (read > 0) == (ours > 0);
  return ours == read;
}

struct Solved {
  int status = -100;
  double objective = 0;
};

Solved SolveArrays(const OwnedModel& m, bool mip) {
  std::vector<double> x(static_cast<size_t>(m.numcols));
  double objval = 0, bound = 0, gap = 0;
  char work[256];
  Solved s;
  s.status = LPSolveProbl("", mip ? 1 : 0, -1, 0, 0, work, 100.0, 0.0, m.numcols, m.numrows, 0, m.obj.data(),
                          m.rhs.data(), m.sense.data(), m.matbeg.data(), m.matcnt.data(), m.matind.data(),
                          m.matval.data(), m.lb.data(), m.ub.data(), m.ctype.data(), nullptr, x.data(), &objval,
                          &bound, &gap, 0);
  s.objective = objval;
  return s;
}

// The text alone, solved as a standalone solver reads it.
Solved SolveText(const std::string& path, bool mip) {
  Solved s;
  if (mip) {
    Cbc_Model* model = Cbc_newModel();
    Cbc_setLogLevel(model, 0);
    Cbc_readLp(model, path.c_str());
    Cbc_solve(model);
    s.status = Cbc_isProvenOptimal(model) ? 0 : 1;
    s.objective = Cbc_getObjValue(model);
    Cbc_deleteModel(model);
  } else {
    ClpSimplex model;
    model.setLogLevel(0);
    model.readLp(path.c_str());
    model.initialSolve();
    s.status = model.status();
    s.objective = model.objectiveValue();
  }
  return s;
}

void ExpectSameModel(const OwnedModel& m, const CoinLpIO& lp) {
  ASSERT_EQ(lp.getNumCols(), m.numcols);
  ASSERT_EQ(lp.getNumRows(), m.numrows);
  const double inf = lp.getInfinity();
  // Columns and rows are numbered by their names: the reader orders them by first appearance.
  std::vector<int> column(static_cast<size_t>(m.numcols)), row(static_cast<size_t>(m.numrows));
  for (int i = 0; i < m.numcols; ++i) column[i] = NameNumber(lp.columnName(i), 'x') - 1;
  for (int i = 0; i < m.numrows; ++i) row[i] = NameNumber(lp.rowName(i), 'c') - 1;
  for (int i = 0; i < m.numrows; ++i) {
    const int r = row[i];
    ASSERT_TRUE(r >= 0 && r < m.numrows) << lp.rowName(i);
    const double lo = lp.getRowLower()[i], hi = lp.getRowUpper()[i];
    switch (m.sense[r]) {
      case 'E': EXPECT_TRUE(lo == m.rhs[r] && hi == m.rhs[r]) << "row " << r; break;
      case 'G': EXPECT_TRUE(lo == m.rhs[r] && hi >= inf) << "row " << r; break;
      default: EXPECT_TRUE(lo <= -inf && hi == m.rhs[r]) << "row " << r; break;
    }
  }
  const CoinPackedMatrix* matrix = lp.getMatrixByCol();
  for (int i = 0; i < m.numcols; ++i) {
    const int j = column[i];
    ASSERT_TRUE(j >= 0 && j < m.numcols) << lp.columnName(i);
    EXPECT_EQ(lp.getObjCoefficients()[i], m.obj[j]) << "column " << j;
    EXPECT_TRUE(SameBound(m.lb[j], lp.getColLower()[i], inf)) << "column " << j;
    EXPECT_TRUE(SameBound(m.ub[j], lp.getColUpper()[i], inf)) << "column " << j;
    EXPECT_EQ(lp.isInteger(i), m.ctype[j] != 'C') << "column " << j;
    std::map<int, double> read, ours;
    const CoinShallowPackedVector vector = matrix->getVector(i);
    for (int k = 0; k < vector.getNumElements(); ++k) read[row[vector.getIndices()[k]]] = vector.getElements()[k];
    for (int k = m.matbeg[j]; k < m.matbeg[j] + m.matcnt[j]; ++k) ours[m.matind[k]] = m.matval[k];
    EXPECT_EQ(read, ours) << "column " << j;
  }
}

TEST(LpTextRoundTrip, RandomModelsReadBackAndSolveAlike) {
  const auto dir = testing_support::FreshTestDir("ebus_lp_roundtrip_");
  for (const bool mip : {false, true}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE((mip ? "MIP seed " : "LP seed ") + std::to_string(seed));
      const OwnedModel m = testing_support::RandomModel(
          seed, {.numcols = 40, .numrows = 20, .perColumn = 4, .mip = mip, .gaps = true});
      const std::string path = (dir / ("model" + std::to_string(seed) + (mip ? "mip" : "lp") + ".lp")).string();
      {
        platform::FilePtr file = platform::OpenFile(path, "w");
        ASSERT_TRUE(file);
        common::WriteLpHeader(file.get(), m.obj, "");
        common::WriteLpConstraints(file.get(), m.View());
      }
      CoinLpIO lp;
      lp.readLp(path.c_str());
      ExpectSameModel(m, lp);

      const Solved arrays = SolveArrays(m, mip);
      const Solved text = SolveText(path, mip);
      ASSERT_EQ(arrays.status, LP_SOLVED);
      ASSERT_EQ(text.status, 0);
      EXPECT_NEAR(arrays.objective, text.objective, 1e-7 * std::max(1.0, std::fabs(text.objective)));
    }
  }
}

}  // namespace
