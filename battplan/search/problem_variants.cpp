// The battery variants: every station type and power level, every battery choice (or a swarm
// sample of them), each solved for its best number of chargers; the cheapest result is kept.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "battplan/problem/problem.h"
#include "battplan/problem/trip_times.h"
#include "battplan/reports/problem_results.h"
#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"
#include "common/text/file_names.h"
#include "common/report/debug_log.h"
#include "common/sets/next_index_vector.h"
#include "common/table/station.h"
#include "platform/clock.h"

namespace battplan {
namespace {

void PrintChoice(const char* title, std::span<const int32_t> choice, int perRow) {
  if (!common::DebugLog()) return;
  common::PrintMas(common::DebugLog(), choice.data(), 'i', static_cast<int>(choice.size()), common::TitledMas(title, perRow));
}

}  // namespace

int TProblem::SolveAll() {
  SolveState& s = solve_;
  const int64_t start = platform::NowMs();
  s.best = TBestResult{};
  const size_t n = tables_.ebuses.size();
  s.kt.assign(n, 0), s.index.assign(n, 0), s.current.assign(n, 0);
  s.feasibleVariants = 0, s.lpSolved = 0, s.lpFeasible = 0, s.solverMs = 0, s.variantsSolved = 0, s.variantsRepeated = 0;
  s.modelsRepeated = 0, s.solvesCut = 0, s.solvesBounded = 0;
  s.variants.Clear();
  s.models.Clear();
  s.writtenReport.clear();
  s.resultFileErrors.clear();
  s.solverFailures = 0, s.solverFailure.clear();
  for (int c = 0; c < StationCount(); ++c) {
    for (int j = static_cast<int>(tables_.levels.ends.size()) - 1; j >= 0; --j) {
      FormKPi(c, j);
      if (!Solve(j, c)) break;
    }
  }
  int result = -1;
  if (s.best.kOpt > 0) {
    // The reports show the best result on its own battery choice, periods and trip times.
    WithBestInPlace([&] {
      const std::string report = common::MakeFileName(DataDir(), "solution.out");
      const std::string json = common::MakeFileName(DataDir(), "solution.json");
      const int reportCode = WriteSolution(*this, report);
      if (reportCode == kResultWritten) s.writtenReport = report;
      PrintSol(*this, common::DebugLog());
      const int jsonCode = SolutionToJson(*this, json);
      // A result file that could not be written is named; the run fails with it.
      for (const auto& [code, path] : {std::pair{reportCode, report}, std::pair{jsonCode, json}}) {
        if (code != kResultWritten) s.resultFileErrors += ResultFileError(code, path) + "\n";
      }
    });
    result = 0;
  } else {
    common::DebugPrintf((settings_.wrt & 0x400) ? "Only calculation of number of variants\n" : "No solution is found\n");
  }
  s.totalMs = platform::NowMs() - start;
  common::DebugPrintf("\n%s=%lld\n%s=%d\n%s=%d\n%s=%g sec\n", "Total number of feasible variants",
                      static_cast<long long>(s.feasibleVariants), "Total number of solved LP problems", s.lpSolved,
                      "Total number of feasible LP problems", s.lpFeasible, "The total solution time",
                      static_cast<double>(s.totalMs) * 0.001);
  return result;
}

void TProblem::WithBestInPlace(const std::function<void()>& report) {
  const TBestResult& best = solve_.best;
  if (best.kOpt <= 0) return;
  // The reports show the best result on its own battery choice, periods and trip times.
  const TPeriodState current = CapturePeriods();
  for (size_t i = 0; i < tables_.ebuses.size() && i < best.choice.size(); ++i) tables_.ebuses[i]->SetBattery(best.choice[i]);
  if (best.solved.periods) ApplyPeriods(*best.solved.periods);
  report();
  ApplyPeriods(current);
}

int64_t TProblem::FormKt(int station) {
  SolveState& s = solve_;
  const bool count = (settings_.wrt & 0x400) && common::DebugLog();
  if (station < 0 || station >= StationCount()) return 0;
  if (count) common::DebugPrintf("\nTProblem::FormKt charging station=<%s>\n\n", Stations()[static_cast<size_t>(station)]->GetName().c_str());
  s.kt.assign(tables_.ebuses.size(), 0);
  int64_t v = 1;
  bool saturated = false;
  for (size_t i = 0; i < tables_.ebuses.size(); ++i) {
    const int ni = tables_.ebuses[i]->GetNumBat(tables_, station, settings_.wrt & 0x400);
    if (ni <= 0) return 0;
    s.kt[i] = ni;
    if (!saturated && v > std::numeric_limits<int64_t>::max() / ni) {
      saturated = true;
      if (count) common::DebugPrintf("\nTProblem::FormKt The number of variants for %d buses=%lld\n", static_cast<int>(i), static_cast<long long>(v));
    }
    v = saturated ? std::numeric_limits<int64_t>::max() : v * ni;
  }
  if (count) common::DebugPrintf("\nTProblem::FormKt Total number of variants=%lld\n", static_cast<long long>(v));
  ResetVariant();
  return v;
}

void TProblem::ResetVariant() {
  solve_.index.assign(tables_.ebuses.size(), 0);
  if (!solve_.index.empty()) solve_.index.back() = -1;
}

bool TProblem::Solve(int level, int station) {
  SolveState& s = solve_;
  const int wrt = settings_.wrt;
  const int64_t v = FormKt(station);
  if (v > 0) noVariant_ = false;
  const double powerCost = static_cast<double>(tables_.levels.values[static_cast<size_t>(level)]) / 365.0;
  s.powerCost = powerCost;
  if ((wrt & 0x2000) && common::DebugLog()) {
    std::FILE* log = common::DebugLog();
    const ChargingPeriods& periods = tables_.periods;
    common::PrintMas(log, periods.sPi.data(), 'f', static_cast<int>(periods.sPi.size()), common::TitledMas("S_Pi"));
    common::PrintMas(log, periods.cEi.data(), 'f', static_cast<int>(periods.cEi.size()), common::TitledMas("C_Ei"));
    common::PrintMas(log, periods.kPi.data(), 'i', static_cast<int>(periods.kPi.size()), common::TitledMas("K_Pi"));
    // One row per e-bus: 1 in the period its trip departs in, 2 in the one it arrives in.
    common::PrintMas(log, periods.indTiEbus.data(), 'i', static_cast<int>(periods.indTiEbus.size()),
                     common::TitledMas("ind_ti_ebus\n", std::max(periods.Count(), 1)));
  }
  s.feasibleVariants = v > std::numeric_limits<int64_t>::max() - s.feasibleVariants ? std::numeric_limits<int64_t>::max()
                                                                                      : s.feasibleVariants + v;
  if ((wrt & 0x400) || v <= 0) return false;
  double value = DBL_MAX;
  bool solved = false;
  if (v > settings_.n_max_var) {
    solved = SearchBatteryVariants(level, station, &value);
    if (solved) SetOpt(value + powerCost, level, station, s.current);
  } else {
    for (int64_t t = 0; t < v; ++t) {
      common::NextIndexVector(s.index, s.kt);
      bool usable = true;
      for (size_t i = 0; i < tables_.ebuses.size(); ++i) {
        s.current[i] = tables_.ebuses[i]->GetIndBat(tables_, station, s.index[i], settings_.wrt & 0x400);
        if (s.current[i] < 0) {
          common::DebugPrintf("Error in algorithm j=%d\n", static_cast<int>(i));
          usable = false;
        }
      }
      if (!usable) continue;
      SolveVariant(level, station, s.current, &value);
      if (value < DBL_MAX) solved = true;
      SetOpt(value + powerCost, level, station, s.current);
    }
  }
  if ((wrt & 0x100) && solved) {
    common::DebugPrintf("%s=%g\n%s ind_pd=%d ind_c=%d tot=%lld objv=%g tot_cost=%g\n", "Cost of the infrastructure",
                        powerCost, "TProblem::Solve", level, station, static_cast<long long>(v), value, value + powerCost);
  }
  return solved;
}

int TProblem::SolveVariant(int level, int station, std::span<const int32_t> choice, double* value, bool whole) {
  SolveState& s = solve_;
  const bool lp = settings_.lp;
  const int wrt = settings_.wrt;
  // A variant starts from nothing, so that a failure never passes on an earlier variant's value.
  s.variant = TSolvedModel{};
  *value = DBL_MAX;
  s.station = station, s.level = level;
  std::FILE* log = (wrt & 0x100) ? common::DebugLog() : nullptr;
  if (log) {
    std::fprintf(log, "\nSolve parameters: lp=%d wrt=%d typ_cr=%d ind_pd=%d c_ind=%d\n", lp ? 1 : 0, wrt,
                 settings_.typ_cr, level, station);
  }
  const int64_t start = platform::NowMs();
  for (size_t i = 0; i < tables_.ebuses.size(); ++i) {
    TEBus& e = *tables_.ebuses[i];
    e.SetBattery(choice[i]);
    if (e.SetChargingFunction(tables_, station) < 0) {
      if (log) {
        const TBattery& b = *tables_.batteries[static_cast<size_t>(e.GetChosenBattery())];
        std::fprintf(log, "Error in fibc for <%s> s_min=%g s_max=%g battery=<%s> soc_min=%g soc_max=%g\n",
                     e.GetName().c_str(), e.GetLeftValue(), e.GetRightValue(), b.GetShortName().c_str(), b.GetSmin(),
                     b.GetSmax());
        if (const TLinearPieceWiseFunction* f = b.ChargingFunction(station)) f->Print(log, "fibc");
      }
      return -static_cast<int>(i + 1);
    }
  }
  // A variant solved before in this run gives the same result again: it is not solved twice.
  // Only the cheapest variant of a search keeps its whole solve; when the whole solve of
  // another one is asked for (it never is while the search compares costs as the cache
  // does), that variant is solved again.
  const TVariantResult* known = s.variants.Find(station, level, choice);
  int result = 0;
  if (known && (known->solved || known->value >= DBL_MAX || !whole)) {
    ++s.variantsRepeated;
    if (known->solved) {
      s.variant = *known->solved;
    } else {
      s.variant = TSolvedModel{};  // its cost and chargers only
      s.variant.value = known->value, s.variant.chargers = known->chargers;
    }
    result = known->result;
  } else {
    ++s.variantsSolved;
    s.tries.clear();
    s.cutByBest = false;
    s.modelChoice.assign(choice.begin(), choice.end());
    FormModel(0);
    result = (settings_.typ_cr & 16) ? SearchAllChargers(level, station) : SearchChargers();
    if (result <= 0 && !(settings_.typ_cr & 16)) SolveRelaxed(level, station);
    // A variant cut short by the best plan's cost has no cost of its own to keep.
    if (!s.cutByBest) {
      TVariantResult solved{result, s.variant.value, s.variant.chargers, s.tries, nullptr};
      s.variants.Store(station, level, choice, std::move(solved), std::make_shared<const TSolvedModel>(s.variant));
    }
  }
  *value = s.variant.value;
  if (log) {
    std::fprintf(log, "Solve exit: ret=%d objv=%g dt=%g\n\n", result, *value,
                 static_cast<double>(platform::NowMs() - start) * 0.001);
    PrintChoice("Solve ind_bat", choice, 10);
  }
  return result;
}

int TProblem::SearchAllChargers(int level, int station) {
  SolveState& s = solve_;
  double& best = s.variant.value;
  const int n = tables_.EBusCount();
  const float P = tables_.levels.ends[static_cast<size_t>(level)];
  const float p = Stations()[static_cast<size_t>(station)]->GetPower();
  const int mMax = std::min(n, static_cast<int>(std::floor(P / p)));
  if (mMax < 1) return 0;  // not one charger at this level
  s.tried.assign(static_cast<size_t>(mMax) + 1, 0);
  s.bounds.Reset(mMax);
  auto mark = [&](int from, int to) {
    for (int c = std::max(from, 0); c <= to && c <= mMax; ++c) s.tried[static_cast<size_t>(c)] = 1;
  };
  const int r = SolveLP(mMax, &best);
  mark(mMax, mMax);
  if (r <= 0) return r;
  mark(r, mMax - 1);  // the solve at mMax used only r chargers
  // The solves at 1 and of the last sweep only compete on cost (the bisection's steer the
  // search): they need look for nothing that cannot beat the best so far.
  SolveLP(1, &best, CostCutoff(1));
  mark(1, 1);
  int lo = 1, hi = r;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const int found = SolveLP(mid, &best);
    if (found > 0) {
      mark(found, mid - 1);
      hi = found;
    } else {
      lo = mid;
    }
    mark(mid, mid);
  }
  for (int c = lo + 1; c <= mMax; ++c) {
    if (!s.tried[static_cast<size_t>(c)]) SolveLP(c, &best, CostCutoff(c)), s.tried[static_cast<size_t>(c)] = 1;
  }
  return s.variant.chargers > 0 ? s.variant.chargers : r;
}

int TProblem::SearchChargers() {
  double& best = solve_.variant.value;
  const int n = tables_.EBusCount();
  const int r1 = SolveLP(1, &best);
  if (r1 == 1) return 1;
  int hi = SolveLP(n, &best);
  if (hi <= 0) return 0;
  int lo = std::max(r1, 1);  // 1 charger is known not to do: never try 0
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const int found = SolveLP(mid, &best);
    if (found > 0)
      hi = found;
    else
      lo = mid;
  }
  return solve_.variant.chargers > 0 ? solve_.variant.chargers : hi;
}

void TProblem::SolveRelaxed(int level, int station) {
  SolveState& s = solve_;
  double& best = s.variant.value;
  const int n = tables_.EBusCount();
  int used = 0;
  for (const int mode : {kRelaxSlack, kRelaxExcess, kRelaxSlack | kRelaxExcess}) {
    FormModel(mode);
    if (SolveLP(n, &best) > 0) {
      used = mode;
      break;
    }
  }
  if (!(used & kRelaxExcess)) return;
  // The excess charging time moves the trips that start or end with the overfull periods, and
  // the plain model is solved on those times, with the SOC window the slack needed.
  const TChargingModel& relaxed = *s.model;
  const ModelLayout& L = relaxed.layout;
  std::vector<double> slack(2 * tables_.ebuses.size(), 0.0);
  if (L.firstSlack >= 0) {
    for (size_t v = 0; v < slack.size(); ++v) slack[v] = s.x[static_cast<size_t>(L.firstSlack) + v];
  }
  std::vector<float> excess(static_cast<size_t>(L.periods));
  for (int k = 0; k < L.periods; ++k) excess[static_cast<size_t>(k)] = static_cast<float>(s.x[static_cast<size_t>(L.firstExcess + k)]);
  const TPeriodState saved = CapturePeriods();
  std::vector<float> departures, arrivals;
  SaveTripTimes(tables_, departures, arrivals);
  AdjustTripTimes(tables_, excess, departures, arrivals);
  RestoreTripTimes(departures, arrivals);
  FormTi();
  FormKPi(station, level);
  FormEBusPeriods();
  s.adjusting = used;
  FormModel(0, slack);
  if (SolveLP(n, &best) <= 0) {
    FormModel(kRelaxSlack | kRelaxExcess);
    SolveLP(n, &best);
  }
  s.adjusting = 0;
  ApplyPeriods(saved);
}

void TProblem::SetOpt(double value, int level, int station, std::span<const int32_t> choice) {
  SolveState& s = solve_;
  if (!(s.best.value > value) || s.variant.chargers <= 0) return;
  s.best.value = value;
  s.best.station = station;
  s.best.level = level;
  s.best.kOpt = s.variant.chargers;
  s.best.choice.assign(choice.begin(), choice.end());
  s.best.solved = s.variant;
  if (!s.best.solved.periods) s.best.solved.periods = std::make_shared<const TPeriodState>(CapturePeriods());
  if (settings_.wrt & 0x100) {
    common::DebugPrintf("SetOpt objv=%g k_opt=%d ind_pd=%d\n", value, s.best.kOpt, level);
    PrintChoice("SetOpt ind_opt", choice, 20);
  }
}

}  // namespace battplan
