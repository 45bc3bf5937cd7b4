// The charging model on tiny depots: its size against the counts that each row group and
// column block gives, the two passes agreeing, a golden LP text, and the LP text read back by
// COIN-OR solving to the objective that LPSolveProbl gives on the arrays.
#include <Cbc_C_Interface.h>
#include <ClpSimplex.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battplan/solve/charging_model.h"
#include "common/lp/lp_text.h"
#include "lp_solve_probl.h"
#include "solve_fixtures.h"

using battplan::ModelOptions;
using battplan::TChargingModel;
using battplan::TLinearPieceWiseFunction;
using batt_test::Depot;
using testing_support::TempDir;

namespace {

// Rows and coefficients of one relation y = f(x) as the model writes it.
struct Size {
  // Counts of columns, rows and stored coefficients, for a whole model or for the part that one
  // relation adds.
  int cols = 0, rows = 0, nnz = 0;
};
// Only entries that are not exactly zero count, because the model stores no zero coefficient.
int NonZero(const std::vector<float>& v) {
  int n = 0;
  for (float x : v) n += x != 0;
  return n;
}
Size Relation(const TLinearPieceWiseFunction& f, bool lp, bool trip) {
  const int p = f.Count();
  // A single piece adds no column and two rows, each with one coefficient plus the slope where it
  // is not zero: a slope of 1 gives 2 * (1 + 1) = 4.
  if (p == 1) return {0, 2, 2 * (1 + NonZero(f.K1()))};
  // The linear form writes one row per piece. Only a trip's relation (trip true) keeps its 2p
  // selector columns: with p = 2 and both slopes non-zero, a trip gives {4, 2, 4} and a charging
  // curve {0, 2, 4}.
  if (lp) return {trip ? 2 * p : 0, p, p + NonZero(f.K1())};
  // x = sum z, sum w = 1, a w <= z, b w >= z, then y = sum (k1 z + k2 w) from both sides.
  return {2 * p, 2 * p + 4, (1 + p) + p + (p + NonZero(f.A())) + 2 * p + 2 * (1 + NonZero(f.K1()) + NonZero(f.K2()))};
}

// The expected size of the model of a one-e-bus depot whose stops cover `covered` periods.
Size Expected(const battplan::TProblem& problem, const ModelOptions& o, int covered) {
  // Only the first e-bus and its chosen battery are counted, so each fixture holds one e-bus whose
  // battery is set before the model is built.
  const battplan::TEBus& e = *problem.Tables().ebuses[0];
  const battplan::TBattery& b = *problem.Tables().batteries[static_cast<size_t>(e.GetChosenBattery())];
  const int K = problem.Tables().periods.Count();
  const int ns = static_cast<int>(e.GetTrips().size());
  Size s;
  // K + 1 columns span the periods and their ends, plus five columns for each trip.
  s.cols = (K + 1) + 5 * ns;
  for (int j = 0; j < ns; ++j) {
    // Each trip adds the relation of its own discharge function at the chosen position, in trip
    // form.
    const Size r = Relation(*e.Function(e.GetChosenPosition(), j), o.lp, true);
    s.cols += r.cols, s.rows += r.rows, s.nnz += r.nnz;
  }
  const Size c = Relation(*b.ChargingFunction(0), o.lp, false);
  // The battery's first charging curve is counted twice for each trip.
  s.cols += 2 * ns * c.cols, s.rows += 2 * ns * c.rows, s.nnz += 2 * ns * c.nnz;
  s.rows += ns, s.nnz += 3 * ns;          // charging time along the curve
  // The stop-time row of each trip holds one coefficient of its own plus one for each period that
  // the stops cover, which is why each case gives `covered`.
  s.rows += ns, s.nnz += ns + covered;    // stop time
  const bool excess = o.relax & battplan::kRelaxExcess;
  // There is one capacity row for each of the K + 1 periods. With kRelaxExcess, each of these rows
  // also holds its own excess column.
  s.rows += K + 1, s.nnz += (K + 1) * (1 + excess);  // capacity
  // The linear form adds two rows per trip with two coefficients each.
  if (o.lp) s.rows += 2 * ns, s.nnz += 4 * ns;
  // The slack relaxation adds two columns, shared by all trips, and four rows per trip with two
  // coefficients each.
  if (o.relax & battplan::kRelaxSlack) s.cols += 2, s.rows += 4 * ns, s.nnz += 8 * ns;
  if (excess) s.cols += K + 1;
  // Bit 8 of typCr adds a cycle-cost column and row, whose row takes one coefficient per trip. A
  // multi-piece cost function then adds the selector rows of the mixed-integer Relation form,
  // without its two y rows.
  if (o.typCr & 8) {
    s.cols += 1, s.rows += 1, s.nnz += 1 + ns;
    const TLinearPieceWiseFunction* g = b.CostFunction();
    if (g->Count() > 1) {
      const int p = g->Count();
      s.cols += 2 * p, s.rows += 2 * p + 2, s.nnz += (1 + p) + p + (p + NonZero(g->A())) + 2 * p;
    }
  }
  return s;
}

// The objective and constraints are written through the common LP writer, and the text is returned
// for comparison or for solving.
std::string LpText(const TChargingModel& model, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  common::WriteLpHeader(f, model.obj, "");
  common::WriteLpConstraints(f, model.View());
  std::fclose(f);
  return testing_support::ReadFile(path);
}

// The file is read back with Cbc for a mixed-integer model, which must prove optimality, or with
// Clp for a linear one, where status 0 is required.
double SolveText(const std::string& path, bool mip) {
  if (mip) {
    Cbc_Model* model = Cbc_newModel();
    Cbc_setLogLevel(model, 0);
    Cbc_readLp(model, path.c_str());
    Cbc_solve(model);
    EXPECT_TRUE(Cbc_isProvenOptimal(model));
    const double v = Cbc_getObjValue(model);
    Cbc_deleteModel(model);
    return v;
  }
  ClpSimplex model;
  model.setLogLevel(0);
  model.readLp(path.c_str());
  model.initialSolve();
  EXPECT_EQ(model.status(), 0);
  return model.objectiveValue();
}

struct ModelCase {
  const char* what;
  std::map<std::string, std::string> changes;
  ModelOptions options;
  int covered;  // periods the stops cover
};

}  // namespace

TEST(ChargingModel, SizeOfEachFixtureAndItsLpTextSolves) {
  ModelOptions mip, lp;
  lp.lp = true;
  auto relaxed = [](int relax) {
    ModelOptions o;
    o.relax = relax;
    return o;
  };
  // Battery B100 gets a charging curve of more than one piece; it is used by both the
  // mixed-integer case and the linear case.
  const std::string multiCharging = "B100\n0,1\n1,2\n60,40\n0,20\n";
  const ModelCase cases[] = {
      {"one trip: its stop runs over midnight", {}, mip, 4},
      {"one trip, linear", {}, lp, 4},
      {"back-to-back trips: the first stop covers no period",
       {{"trips.txt", "Trip 1,T1,8.00,12.00\nR1\nTrip 2,T2,12.00,16.00\nR1\n"},
        {"fleet.txt", "E-bus 1,EB1,BT,1\nB100\nT1,T2\n"},
        {"febuses.txt", "EB1\n20\n100\n1\n-25\n20\n100\n1\n-25\n"}},
       mip,
       4},
      {"multi-piece charging curve", {{"fbatteries.txt", multiCharging}}, mip, 4},
      {"multi-piece charging curve, linear", {{"fbatteries.txt", multiCharging}}, lp, 4},
      {"multi-piece discharge, linear: its selectors stay reserved",
       {{"febuses.txt", "EB1\n20,60\n60,100\n1.2,1\n-62,-50\n"}},
       lp,
       4},
      {"relaxation 1", {}, relaxed(1), 4},
      {"relaxation 2", {}, relaxed(2), 4},
      {"relaxation 3", {}, relaxed(3), 4},
      {"multi-piece cycle cost", {{"fcbatteries.txt", "B100\n0,50,100\n10000,5000,2000\n"}}, mip, 4},
  };
  // A counter gives each case a temporary directory of its own.
  int n = 0;
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("model" + std::to_string(n++));
    Depot depot;
    for (const auto& [name, text] : c.changes) depot.files[name] = text;
    auto problem = depot.Import(dir.str());
    ASSERT_TRUE(problem);
    auto& e = *problem->Tables().ebuses[0];
    // The battery and the charging function must be set before building, because both the model
    // and Expected read the chosen battery.
    ASSERT_TRUE(e.SetBattery(0));
    ASSERT_EQ(e.SetChargingFunction(problem->Tables(), 0), 0);
    TChargingModel model;
    ModelOptions options = c.options;
    // The cycle-cost bits come from the depot, not from the case.
    options.typCr = depot.typCr;
    battplan::BuildChargingModel(problem->Tables(), 0, options, model);
    const Size want = Expected(*problem, options, c.covered);
    EXPECT_EQ(model.numcols, want.cols);
    EXPECT_EQ(model.numrows, want.rows);
    EXPECT_EQ(model.numnz, want.nnz);
    // The coefficients counted in advance for each column must equal those stored, so that the two
    // passes agree.
    EXPECT_EQ(model.matcnt, model.countedMatcnt);
    EXPECT_EQ(model.rejected, 0);

    // The capacity right-hand sides are filled before solving.
    problem->FormKPi(0, 0);
    battplan::SetCapacity(model, problem->Tables().periods.t, problem->Tables().periods.kPi, 1);
    std::vector<double> x(static_cast<size_t>(model.numcols));
    double objval = 0, bound = 0, gap = 0;
    char work[256];
    const int status = LPSolveProbl("", options.lp ? 0 : 1, -1, 0, 0, work, 100.0, 0.0, model.numcols, model.numrows,
                                    0, model.obj.data(), model.rhs.data(), model.sense.data(), model.matbeg.data(),
                                    model.matcnt.data(), model.matind.data(), model.matval.data(), model.lb.data(),
                                    model.ub.data(), model.ctype.data(), nullptr, x.data(), &objval, &bound, &gap, 0);
    ASSERT_EQ(status, LP_SOLVED);
    const std::string path = dir.str() + "/model.lp";
    LpText(model, path);
    // The tolerance is relative with a floor of 1: an objective of 5000 allows 0.005, and one of
    // 0.3 allows 1e-6.
    EXPECT_NEAR(SolveText(path, !options.lp), objval, 1e-6 * std::max(1.0, std::fabs(objval)));
  }
}

TEST(ChargingModel, GoldenLpTextOfTheSmallestDepot) {
  TempDir dir("golden");
  Depot depot;
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  problem->Tables().ebuses[0]->SetBattery(0);
  ASSERT_EQ(problem->Tables().ebuses[0]->SetChargingFunction(problem->Tables(), 0), 0);
  problem->FormKPi(0, 0);
  TChargingModel model;
  // Default options give the mixed-integer model with no relaxation.
  battplan::BuildChargingModel(problem->Tables(), 0, {}, model);
  battplan::SetCapacity(model, problem->Tables().periods.t, problem->Tables().periods.kPi, 2);
  const std::string text = LpText(model, dir.str() + "/model.lp");
  const auto golden = std::filesystem::path(EBUS_SOURCE_DIR "/battplan/tests") / "golden" / "hand_model.lp";
  // With EBUS_WRITE_GOLDEN set, the golden file is rewritten from this text, so the comparison
  // cannot fail on that run.
  if (std::getenv("EBUS_WRITE_GOLDEN")) testing_support::WriteFile(golden, text);
  EXPECT_EQ(text, testing_support::ReadFile(golden));
}

TEST(ChargingModel, FunctionsNarrowTheBoundsOfTheirArgumentAndNeverWidenThem) {
  // The discharge function is given on [0, 120], wider than the battery's window [20, 100]:
  // the SOC before the trip stays within the window.
  TempDir dir("narrow");
  Depot depot;
  // The discharge function's domain [0, 120] reaches past the battery's window, to test that
  // bounds are narrowed but never widened.
  depot.files["febuses.txt"] = "EB1\n0\n120\n1\n-50\n";
  auto problem = depot.Import(dir.str());
  ASSERT_TRUE(problem);
  problem->Tables().ebuses[0]->SetBattery(0);
  ASSERT_EQ(problem->Tables().ebuses[0]->SetChargingFunction(problem->Tables(), 0), 0);
  TChargingModel model;
  battplan::BuildChargingModel(problem->Tables(), 0, {}, model);
  const int before = model.layout.SocBefore(0, 0);
  EXPECT_EQ(model.lb[static_cast<size_t>(before)], 20);
  EXPECT_EQ(model.ub[static_cast<size_t>(before)], 100);
  // The charging curve's domain [0, 2] narrows u1 and u2 from [0, 24].
  EXPECT_EQ(model.ub[static_cast<size_t>(model.layout.U1(0, 0))], 2);
  // The mean depth lies between 0 and smax - smin.
  EXPECT_EQ(model.lb[static_cast<size_t>(model.layout.firstCycle)], 0);
  // 80 is smax - smin, that is 100 - 20, the bounds of the battery window.
  EXPECT_EQ(model.ub[static_cast<size_t>(model.layout.firstCycle)], 80);
}
