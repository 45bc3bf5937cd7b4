// LPSolveProbl against calling CBC and CLP directly on the same model: the layer's own work
// (checks, packing the columns, row bounds) must be small beside the solve. The direct calls
// get the model already packed, outside the timed loop. Also the fixed cost of one call on a
// 2-variable model, which the charging solve pays thousands of times.
#include <Cbc_C_Interface.h>
#include <ClpSimplex.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "common/testing/bench_support.h"
#include "common/testing/sparse_model_support.h"
#include "lp_solve_probl.h"

namespace {

using testing_support::OwnedModel;

// The model as the solvers load it: packed starts and row bounds.
struct Packed {
  std::vector<int> start;
  std::vector<double> rowLower, rowUpper;
};

Packed Pack(const OwnedModel& m) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  Packed p;
  p.start = m.matbeg;
  p.start.push_back(static_cast<int>(m.matind.size()));
  for (int i = 0; i < m.numrows; ++i) {
    p.rowLower.push_back(m.sense[i] == 'L' ? -inf : m.rhs[i]);
    p.rowUpper.push_back(m.sense[i] == 'G' ? inf : m.rhs[i]);
  }
  return p;
}

double ViaLibrary(const OwnedModel& m, bool mip) {
  std::vector<double> x(static_cast<size_t>(m.numcols));
  double objval = 0, bound = 0, gap = 0;
  const int status = LPSolveProbl("", mip ? 1 : 0, -1, 0, 0, nullptr, 100.0, 0.0, m.numcols, m.numrows, 0,
                                  m.obj.data(), m.rhs.data(), m.sense.data(), m.matbeg.data(), m.matcnt.data(),
                                  m.matind.data(), m.matval.data(), m.lb.data(), m.ub.data(), m.ctype.data(), nullptr,
                                  x.data(), &objval, &bound, &gap, 0);
  return status == LP_SOLVED ? objval : 0;
}

double DirectClp(const OwnedModel& m, const Packed& p) {
  ClpSimplex model;
  model.setLogLevel(0);
  model.loadProblem(m.numcols, m.numrows, p.start.data(), m.matind.data(), m.matval.data(), m.lb.data(),
                    m.ub.data(), m.obj.data(), p.rowLower.data(), p.rowUpper.data());
  model.setMaximumWallSeconds(100.0);
  model.initialSolve();
  return model.objectiveValue();
}

double DirectCbc(const OwnedModel& m, const Packed& p) {
  Cbc_Model* model = Cbc_newModel();
  Cbc_setLogLevel(model, 0);
  Cbc_loadProblem(model, m.numcols, m.numrows, p.start.data(), m.matind.data(), m.matval.data(), m.lb.data(),
                  m.ub.data(), m.obj.data(), p.rowLower.data(), p.rowUpper.data());
  for (int j = 0; j < m.numcols; ++j)
    if (m.ctype[j] != 'C') Cbc_setInteger(model, j);
  Cbc_setParameter(model, "timeMode", "elapsed");
  Cbc_setMaximumSeconds(model, 100.0);
  Cbc_solve(model);
  const double objective = Cbc_getObjValue(model);
  Cbc_deleteModel(model);
  return objective;
}

void Compare(benchmark::State& state, const OwnedModel& m, bool mip) {
  const Packed packed = Pack(m);
  bench_support::PairedTimer timer;
  for (auto _ : state) {
    timer.Baseline([&] { benchmark::DoNotOptimize(mip ? DirectCbc(m, packed) : DirectClp(m, packed)); });
    timer.Work(state, [&] { benchmark::DoNotOptimize(ViaLibrary(m, mip)); });
  }
  timer.Report(state);
}

void BM_SparseLp(benchmark::State& state) {
  const OwnedModel m = testing_support::RandomModel(
      1, {.numcols = 10000, .numrows = 5000, .perColumn = 4, .mip = false, .gaps = false});
  Compare(state, m, false);
}
BENCHMARK(BM_SparseLp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Set covering over binaries: each row needs one of its columns, each column covers a few rows.
OwnedModel SetCover(int columns, int rows, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> row(0, rows - 1);
  std::uniform_real_distribution<double> cost(1, 10);
  OwnedModel m;
  for (int i = 0; i < rows; ++i) m.AddRow('G', 1);
  for (int j = 0; j < columns; ++j) {
    std::vector<std::pair<int, double>> covers;
    for (int k = 0; k < 5; ++k) {
      const int r = row(rng);
      if (std::none_of(covers.begin(), covers.end(), [&](const auto& c) { return c.first == r; }))
        covers.emplace_back(r, 1.0);
    }
    m.AddColumn(cost(rng), 0, 1, 'B', covers);
  }
  return m;
}

void BM_Mip(benchmark::State& state) { Compare(state, SetCover(static_cast<int>(state.range(0)), 150, 5), true); }
BENCHMARK(BM_Mip)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// min -x1 - x2, 2 x1 + 2 x2 <= 3, x1 - x2 >= -1, 0 <= x <= 10.
OwnedModel TwoVariables(char type) {
  OwnedModel m;
  m.AddRow('L', 3);
  m.AddRow('G', -1);
  m.AddColumn(-1, 0, 10, type, {{0, 2}, {1, 1}});
  m.AddColumn(-1, 0, 10, type, {{0, 2}, {1, -1}});
  return m;
}

void BM_TwoVariableMip(benchmark::State& state) { Compare(state, TwoVariables('I'), true); }
BENCHMARK(BM_TwoVariableMip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_TwoVariableLp(benchmark::State& state) { Compare(state, TwoVariables('C'), false); }
BENCHMARK(BM_TwoVariableLp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
