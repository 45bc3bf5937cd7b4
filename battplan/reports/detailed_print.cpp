/*
 * Prints one solution of the charging model, block by block. DetailedPrint binds the problem's
 * tables, the model, its column layout and the column values x. Print writes the grids and
 * periods, the whole delta block, then EBus for each e-bus, and ends with the totals and the
 * objective. EBus prints the state, u1, u2, u and delta columns found through ModelLayout, and
 * calls CyclePiece when the model prices battery cycles. PrintX checks that x matches the model's
 * column count and opens a file when none is given.
 */
#include "battplan/reports/detailed_print.h"

#include <vector>

#include "battplan/problem/problem.h"
#include "battplan/solve/selected_piece.h"
#include "common/lp/mas_options.h"
#include "common/lp/sparse_model.h"
#include "common/report/array_printer.h"
#include "common/text/file_names.h"
#include "common/text/rounding.h"
#include "platform/files.h"

namespace battplan {
namespace {

// Tolerance passed to CalcObjValue for the objective.
constexpr double kCostTolerance = 0.000001;

using ColumnMap = float (*)(float, const float*);

// Holds references into the problem and the solution, so it must not outlive either of them.
class DetailedPrint {
 public:
  DetailedPrint(const TProblem& problem, std::FILE* file, const ModelSolution& s)
      : tables_(problem.Tables()), file_(file), model_(*s.model), L_(s.model->layout), x_(s.x), chargers_(s.chargers) {}

  void Print();

 private:
  // count columns from `first`, `step` apart, each through `map` (with `other`).
  std::vector<float> Columns(int first, int count, int step, ColumnMap map, const float* other = nullptr) const {
    std::vector<float> v;
    for (int c = 0; c < count; ++c) {
      // Column indices run first, first+step, and so on. For example, first=10, count=3 and step=2
      // read columns 10, 12 and 14, which is how interleaved u1/u2 columns are separated.
      const float value = static_cast<float>(x_[static_cast<size_t>(first + c * step)]);
      v.push_back((map ? map(value, other) : value) + 0.0f);  // never "-0"
    }
    return v;
  }
  void Floats(const char* title, const std::vector<float>& v, int perRow = 10) {
    common::PrintMas(file_, v.data(), 'f', static_cast<int>(v.size()), common::TitledMas(title, perRow));
  }
  void Ints(const char* title, const std::vector<int32_t>& v, int perRow = 10) {
    common::PrintMas(file_, v.data(), 'i', static_cast<int>(v.size()), common::TitledMas(title, perRow));
  }
  // Hours through RoundTo5, then the same columns in minutes.
  void HoursAndMinutes(const char* hours, const char* minutes, int first, int count, int step, int perRow = 10) {
    Floats(hours, Columns(first, count, step, RoundTo5), perRow);
    Floats(minutes, Columns(first, count, step, HoursToMinutes), perRow);
  }
  // Sums the raw values, not the rounded ones that are printed.
  double Sum(int first, int count, int step) const {
    double sum = 0;
    for (int c = 0; c < count; ++c) sum += x_[static_cast<size_t>(first + c * step)];
    return sum;
  }
  void EBus(int i);
  void CyclePiece(int i, const TEBus& e, const TBattery& battery);

  const BatteryTables& tables_;
  std::FILE* file_;
  const TChargingModel& model_;
  const ModelLayout& L_;
  std::span<const double> x_;
  int chargers_;
};

void DetailedPrint::Print() {
  const ChargingPeriods& periods = tables_.periods;
  const int K = L_.periods;
  // The charger count the solution was solved for, not one taken from the tables.
  std::fprintf(file_, "K=%d\n", chargers_);
  Floats("ti\n", tables_.power.ends);
  Floats("ki\n", tables_.power.values);
  Floats("tei\n", tables_.tariff.ends);
  Floats("cei\n", tables_.tariff.values);
  Floats("Ti\n", periods.t);
  Ints("K_Pi\n", periods.kPi);
  Floats("C_Ei\n", periods.cEi);
  std::fprintf(file_, "\nSolution\n\n");
  // The delta block starts at column 0 and is printed K+1 values per row.
  common::PrintMas(file_, x_.data(), 'd', L_.deltaCols, common::TitledMas("x (delta)\n", K + 1));
  double totalU = 0;
  for (int i = 0; i < tables_.EBusCount(); ++i) {
    EBus(i);
    // The total of u adds each e-bus's u columns, one per trip.
    totalU += Sum(L_.U(i, 0), L_.trips[static_cast<size_t>(i)], 1);
  }
  // The total of delta takes all `deltaCols` columns from column 0, across every e-bus.
  const double totalDelta = Sum(0, L_.deltaCols, 1);
  std::fprintf(file_, "\nTotal charging time (sum of u)=%g (hours)\n", totalU);
  std::fprintf(file_, "Total charging time (sum of u)=%g (min)\n", HoursToMinutes(static_cast<float>(totalU), nullptr));
  std::fprintf(file_, "Total charging time=%g (hours)\n", totalDelta);
  std::fprintf(file_, "Total charging time (sum of delta)=%g (min)\n",
               HoursToMinutes(static_cast<float>(totalDelta), nullptr));
  std::fprintf(file_, "The objective=%g\n", common::CalcObjValue(model_.obj, x_, kCostTolerance));
}

void DetailedPrint::EBus(int i) {
  const TEBus& e = *tables_.ebuses[static_cast<size_t>(i)];
  // The battery printed against is the e-bus's chosen one, indexed into `tables_.batteries`.
  const TBattery& battery = *tables_.batteries[static_cast<size_t>(e.GetChosenBattery())];
  const int ns = L_.trips[static_cast<size_t>(i)];
  const int K = L_.periods;
  const float smax = battery.GetSmax();
  std::fprintf(file_, "\nE-bus=<%s>\n", e.GetName().c_str());
  // The 2·ns state columns of the e-bus are read as one run starting at SocBefore(i, 0).
  Floats("s (kWt)", Columns(L_.SocBefore(i, 0), 2 * ns, 1, nullptr));
  HoursAndMinutes("u1 (hours)", "u1 (min)", L_.U1(i, 0), ns, 2);
  HoursAndMinutes("u2 (hours)", "u2 (min)", L_.U2(i, 0), ns, 2);
  Floats("smax-s (kWt)", Columns(L_.SocBefore(i, 0), 2 * ns, 1, DifferenceOf, &smax));
  Floats("(smax-s)/smax (%)", Columns(L_.SocBefore(i, 0), 2 * ns, 1, PercentOfRest, &smax));
  HoursAndMinutes("u (hours)", "u (min)", L_.U(i, 0), ns, 1);
  const double u = Sum(L_.U(i, 0), ns, 1);
  std::fprintf(file_, "Charging time (sum of u) for e-bus=%g (hours)\n", u);
  std::fprintf(file_, "Charging time (sum of u) for e-bus=%g (min)\n", HoursToMinutes(static_cast<float>(u), nullptr));
  // The K+1 delta columns of the e-bus are printed as one row.
  HoursAndMinutes("delta (hours)\n", "delta (min)\n", L_.Delta(i, 0), K + 1, 1, K + 1);
  Ints("ind_dep_ebus", e.DeparturePeriods());
  Ints("ind_arv_ebus", e.ArrivalPeriods());
  const double delta = Sum(L_.Delta(i, 0), K + 1, 1);
  std::fprintf(file_, "Charging time (sum of delta) for e-bus=%g (hours)\n", delta);
  std::fprintf(file_, "Charging time (sum of delta) for e-bus=%g (min)\n",
               HoursToMinutes(static_cast<float>(delta), nullptr));
  // Only when bit 8 of `typCr` is set and the layout has a cycle block.
  if ((model_.typCr & 8) && L_.firstCycle >= 0) CyclePiece(i, e, battery);
}

void DetailedPrint::CyclePiece(int i, const TEBus& e, const TBattery& battery) {
  const TLinearPieceWiseFunction* g = battery.CostFunction();
  if (!g || !g->Valid() || g->Count() < 1) return;  // the model prices no cycles for it
  const int cyc = L_.firstCycle + i;
  const SelectedPieceOf s = SelectedPiece(*g, x_, L_.cyclePieceStart[static_cast<size_t>(i)], cyc);
  // No selected piece means there is nothing to report for this e-bus.
  if (s.piece < 0) return;
  // The objective's factors of z and w: the selectors' own, or for one piece the argument's
  // factor and the constant part that stays outside the program.
  const double objZ = model_.obj[static_cast<size_t>(s.zCol)];
  const double objW = s.wCol >= 0 ? model_.obj[static_cast<size_t>(s.wCol)] : model_.constantCost[static_cast<size_t>(i)];
  const double perCycle = static_cast<double>(s.slope) * s.z + static_cast<double>(s.intercept) * s.w;  // 1 / cycles
  // The inverse of the per-cycle value; for example, 0.0005 gives nc=2000. A value that is not
  // positive gives 0.
  const double nc = perCycle > 0 ? 1.0 / perCycle : 0.0;
  const double cost = battery.GetCost(), cycles = e.GetCycles();
  std::fprintf(file_, "Koefficients of approximaton = %g %g\n", s.slope, s.intercept);
  std::fprintf(file_, "Koefficients of objective function = %g %g\n", objZ, objW);
  std::fprintf(file_, "Variables = %g %g\n", s.z, s.w);
  std::fprintf(file_, "Value of the objective = %g\n", common::Round(static_cast<float>(objZ * s.z + objW * s.w), 3) + 0.0f);
  std::fprintf(file_, "Number of cycles from table = %g row=%d\n", nc, s.piece);
  // The battery cost scaled by Nc/nc; 0 when nc is 0, avoiding a division by zero.
  std::fprintf(file_, "cstb=%g Nc=%g nc=%g cstb*Nc/nc=%g\n", cost, cycles, nc, nc > 0 ? cost * cycles / nc : 0.0);
}

}  // namespace

// The chargers come from the solve state's `m`.
ModelSolution LastSolve(const TProblem& problem) {
  const SolveState& s = problem.Solved();
  return {s.model.get(), s.x, s.m};
}

ModelSolution BestSolution(const TProblem& problem) {
  const TBestResult& best = problem.Solved().best;
  return {best.solved.model.get(), best.solved.x, best.kOpt};
}

int PrintX(const TProblem& problem, std::FILE* file, const std::string& fileName, const ModelSolution& solution,
           int number) {
  // The size check keeps Columns and Sum within x.
  if (!solution.model || solution.x.size() != static_cast<size_t>(solution.model->numcols)) return -1;
  platform::FilePtr own;
  if (!file) {
    std::string currentDir;
    // An empty directory name makes the file in the current directory.
    own = platform::OpenFile(common::MakeFileName(currentDir, fileName, number), "w");
    if (!own) return -1;
    file = own.get();
  }
  DetailedPrint(problem, file, solution).Print();
  // Flushed so the print is complete even while a caller's file stays open.
  std::fflush(file);
  return 0;
}

}  // namespace battplan
