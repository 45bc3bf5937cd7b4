// A variant keeps the first solution of its lowest cost: a later solve of the same cost does
// not replace it. Which of two equally cheap solutions a solver returns is its own choice, so
// this program stands in front of the solver library (its own LPSolveProbl, passing each
// model on to the library's through dlsym) and answers the solves after the first with a
// different solution of exactly the same cost. It is a program of its own, so that the
// stand-in never answers another test's solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "battplan/tests/solve_fixtures.h"
#include "linsolver/testing/library_solve.h"
#include "lp_solve_probl.h"

namespace {

// What the stand-in saw and answered during one SolveAll.
struct StandIn {
  const battplan::TProblem* problem = nullptr;  // whose current model is the one being solved
  std::vector<double> first;                    // the first solution, as the library returned it
  double firstObjval = 0;
  std::vector<std::vector<double>> offered;  // the different solutions of equal cost handed back
  std::string refused;                       // why a later solution could not be offered
};
StandIn standIn;

bool SameSolution(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t j = 0; j < a.size(); ++j)
    if (std::abs(a[j] - b[j]) > 1e-6) return false;
  return true;
}

// The solution with the columns of e-bus 0 and e-bus 1 exchanged. The depot's two e-buses
// are alike in everything (battery, trip, curves), so the model maps onto itself and the
// exchanged solution is as feasible and as cheap as the original.
std::vector<double> ExchangeFirstTwoEBuses(const battplan::ModelLayout& L, std::vector<double> x) {
  auto swap = [&x](int a, int b) { std::swap(x[static_cast<size_t>(a)], x[static_cast<size_t>(b)]); };
  for (int k = 0; k <= L.periods; ++k) swap(L.Delta(0, k), L.Delta(1, k));
  for (int c = 0; c < 5 * L.trips[0]; ++c) swap(L.stopStart[0] + c, L.stopStart[1] + c);
  if (L.firstSlack >= 0)
    for (int c = 0; c < 2; ++c) swap(L.firstSlack + c, L.firstSlack + 2 + c);
  if (L.firstCyclePiece >= 0) {
    for (int c = 0; c < L.cyclePieceCols[0]; ++c) swap(L.cyclePieceStart[0] + c, L.cyclePieceStart[1] + c);
    swap(L.firstCycle, L.firstCycle + 1);
  }
  return x;
}

// Whether x keeps the bounds and rows of the model (to the solver's tolerance).
bool Feasible(int numcols, int numrows, const double* rhs, const char* sense, const int* matbeg, const int* matcnt,
              const int* matind, const double* matval, const double* lb, const double* ub,
              const std::vector<double>& x) {
  constexpr double kTolerance = 1e-6;
  std::vector<double> activity(static_cast<size_t>(numrows), 0.0);
  for (int j = 0; j < numcols; ++j) {
    if (x[static_cast<size_t>(j)] < lb[j] - kTolerance || x[static_cast<size_t>(j)] > ub[j] + kTolerance) return false;
    for (int p = matbeg[j]; p < matbeg[j] + matcnt[j]; ++p)
      activity[static_cast<size_t>(matind[p])] += matval[p] * x[static_cast<size_t>(j)];
  }
  for (int i = 0; i < numrows; ++i) {
    const double a = activity[static_cast<size_t>(i)], tol = kTolerance * std::max(1.0, std::abs(rhs[i]));
    if ((sense[i] != 'G' && a > rhs[i] + tol) || (sense[i] != 'L' && a < rhs[i] - tol)) return false;
  }
  return true;
}

}  // namespace

// Every solve of the planner comes here first. The first solution found is recorded and
// returned as the library gave it; a later solution is replaced by one that differs from
// the first and costs the same (the library's own when it differs already, else the e-buses
// exchanged), reported with the first objective bit for bit: a tie, not a rounding apart.
extern "C" int LPSolveProbl(const char* probname, int mip, int param, int wrt, int reserved5, char* work,
                            double timeLimit, double relGap, int numcols, int numrows, int reserved11,
                            const double* obj, const double* rhs, const char* sense, const int* matbeg,
                            const int* matcnt, const int* matind, const double* matval, const double* lb,
                            const double* ub, const char* ctype, const void* reserved22, double* x, double* objval,
                            double* bestobjval, double* gap, int reserved27) {
  const int status = linsolver_testing::LibrarySolve()(probname, mip, param, wrt, reserved5, work, timeLimit, relGap, numcols, numrows,
                                 reserved11, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, ctype, reserved22,
                                 x, objval, bestobjval, gap, reserved27);
  if (status != LP_SOLVED || !standIn.problem) return status;
  std::vector<double> solution(x, x + numcols);
  if (standIn.first.empty()) {
    standIn.first = std::move(solution);
    standIn.firstObjval = *objval;
    return status;
  }
  const battplan::TChargingModel* model = standIn.problem->Solved().model.get();
  if (!model || model->numcols != numcols || model->layout.selectorCols != 0 || model->layout.trips.size() != 2) {
    standIn.refused = "not the model of two e-buses without selector columns";
    return status;
  }
  std::vector<double> other = SameSolution(solution, standIn.first)
                                  ? ExchangeFirstTwoEBuses(model->layout, solution)
                                  : std::move(solution);
  double cost = 0;
  for (int j = 0; j < numcols; ++j) cost += obj[j] * other[static_cast<size_t>(j)];
  if (SameSolution(other, standIn.first)) {
    standIn.refused = "the solution is the same with the e-buses exchanged";
  } else if (!Feasible(numcols, numrows, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, other)) {
    standIn.refused = "the other solution is infeasible";
  } else if (std::abs(cost - standIn.firstObjval) > 1e-7 * std::max(1.0, std::abs(standIn.firstObjval))) {
    standIn.refused = "the other solution costs " + std::to_string(cost) + ", the first " +
                      std::to_string(standIn.firstObjval);
  } else {
    std::copy(other.begin(), other.end(), x);
    *objval = standIn.firstObjval;
    standIn.offered.push_back(std::move(other));
  }
  return status;
}

namespace {

// Two e-buses alike in everything, with one trip 8.00-16.00 each (one hour of charging back).
// The cheap hours 0-1 and 23-24 have room for one charger only: with one charger or two, the
// cheapest plan charges one e-bus in each, so every solve has the same cost, and the two
// e-buses are charged at different hours, so exchanging them gives a different solution.
batt_test::Depot TwinEBuses() {
  batt_test::Depot d;
  d.files["trips.txt"] = "Trip 1,T1,8.00,16.00\nR1\nTrip 2,T2,8.00,16.00\nR1\n";
  d.files["fleet.txt"] = "E-bus 1,EB1,BT,1\nB100\nT1\nE-bus 2,EB2,BT,1\nB100\nT2\n";
  d.files["febuses.txt"] = "EB1\n20\n100\n1\n-50\nEB2\n20\n100\n1\n-50\n";
  d.files["fpower.txt"] = "1,23,24\n0.075,1,0.075\n1,23,24\n0.1,0.2,0.1\n1000\n3650\n";
  return d;
}

TEST(BestTie, AVariantKeepsItsFirstSolutionOfEqualCost) {
  for (const bool lp : {false, true}) {
    SCOPED_TRACE(lp ? "linear" : "mixed-integer");
    testing_support::TempDir dir(lp ? "tie_lp" : "tie_mip");
    auto problem = TwinEBuses().Import(dir.str());
    ASSERT_TRUE(problem);
    problem->Settings().lp = lp;
    standIn = StandIn{};
    standIn.problem = problem.get();
    const int rc = problem->SolveAll();
    standIn.problem = nullptr;
    ASSERT_EQ(rc, 0);
    const battplan::SolveState& solved = problem->Solved();
    ASSERT_EQ(solved.variantsSolved, 1);
    // The variant was solved at least twice with the same cost, and a later solve answered
    // with a different solution: a real tie.
    ASSERT_FALSE(standIn.first.empty());
    ASSERT_FALSE(standIn.offered.empty()) << standIn.refused;
    std::vector<double> values;
    for (const battplan::TChargerTry& t : solved.tries)
      if (t.k > 0) values.push_back(t.value);
    ASSERT_GE(values.size(), 2u);
    for (const double v : values) EXPECT_EQ(v, values.front());
    // The first solution stays: in the variant and in the best plan.
    EXPECT_EQ(solved.best.kOpt, 1);
    EXPECT_EQ(solved.best.solved.value, values.front());
    EXPECT_EQ(solved.best.solved.x, standIn.first);
    for (const auto& other : standIn.offered) EXPECT_NE(solved.best.solved.x, other);
  }
}

}  // namespace
