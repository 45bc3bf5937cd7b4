// One model solved through the outside solver: capacity for m chargers, the call, the chargers
// the solution needs, the check against the discharge curves, and the variant's best result.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "battplan/problem/problem.h"
#include "battplan/problem/trip_times.h"
#include "battplan/solve/solution_check.h"
#include "battplan/solve/solver_closed.h"
#include "battplan/solve/solver_refused.h"
#include "common/lp/lp_text.h"
#include "common/lp/sparse_model.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/table/station.h"
#include "lp_solve_probl.h"
#include "platform/clock.h"

namespace battplan {
namespace {

// Tolerance handed to CalcObjValue when the parts of the cost are summed for the debug log.
constexpr double kCostTolerance = 0.000001;

// What "errors.out" says of a solve that the solver failed: the status line of its text.
std::string SolverFailure(int status, int m, std::string_view work) {
  // Only the text up to the first newline is quoted; without a newline the whole text is.
  return "The solver failed with code " + std::to_string(status) + " on the model of " + std::to_string(m) +
         " charger(s): " + std::string(work.substr(0, work.find('\n')));
}

// The solver's notes (the lines of its text after the status: a fallback of its process, a
// solve repeated), one line each in the debug log.
void LogSolverNotes(std::FILE* log, int m, std::string_view work) {
  // A text without a newline has only its status line, so nothing is logged.
  size_t end = work.find('\n');
  if (!log || end == std::string_view::npos) return;
  while (end != std::string_view::npos) {
    work.remove_prefix(end + 1);
    end = work.find('\n');
    // Each note runs to the next newline; the last one runs to the end of the text.
    std::fprintf(log, "SolveLP K=%d solver: %.*s\n", m, static_cast<int>(std::min(end, work.size())), work.data());
  }
  std::fflush(log);
}

}  // namespace

// Builds a fresh model for the current station and battery choice and sizes the solution vector to
// its columns; SetChargers sets the capacity right sides later. A held shared_ptr lets a stored
// variant keep the model it was solved with after a new one replaces it.
void TProblem::FormModel(int relax, std::span<const double> slack) {
  auto model = std::make_shared<TChargingModel>();
  ModelOptions options;
  options.lp = settings_.lp, options.relax = relax, options.typCr = settings_.typ_cr, options.slack = slack;
  BuildChargingModel(tables_, solve_.station, options, *model);
  solve_.model = std::move(model);
  solve_.x.assign(static_cast<size_t>(solve_.model->numcols), 0.0);
}

void TProblem::SetChargers(int m) {
  solve_.m = m;
  // Before any model exists, only m is recorded.
  if (solve_.model) SetCapacity(*solve_.model, tables_.periods.t, tables_.periods.kPi, m);
}

double TProblem::CostCutoff(int m) {
  SolveState& s = solve_;
  // NaN stands for no cutoff: for a pure LP, or when no model has been formed.
  if (settings_.lp || !s.model) return std::numeric_limits<double>::quiet_NaN();
  // While the swarm searches, a variant's cost steers it: only the variant's own best counts.
  double threshold = s.variant.value;
  // Outside the search, the overall best less the power cost also bounds the threshold.
  if (!s.searching) threshold = std::min(threshold, s.best.value - s.powerCost);
  const common::TStation& station = *Stations()[static_cast<size_t>(s.station)];
  return s.bounds.Cutoff(m, threshold, s.model->ConstantCost(), station.GetCapitalCost() + station.GetOperatingCost());
}

// Returns the chargers a solution needs, 0 when there is no solution, or -1 when the solution
// fails the discharge check. An answer comes from the cache, else from the bounds of earlier
// counts, else from the solver. best is lowered, and the variant replaced, only by a lower cost.
int TProblem::SolveLP(int m, double* best, double cutoff) {
  const bool lp = settings_.lp;
  const int wrt = settings_.wrt;
  SetChargers(m);
  TChargingModel& model = *solve_.model;
  std::FILE* log = common::DebugLog();
  const int64_t start = platform::NowMs();
  // Bit 0x4000 of wrt writes the whole model to the debug log as LP text before the solve.
  if ((wrt & 0x4000) && log) {
    common::WriteLpHeader(log, model.obj, "");
    common::WriteLpConstraints(log, model.View());
  }
  // The plain model of a choice differs between power levels only in its capacity rows: one
  // with the same right sides as a model solved before gets that model's answer.
  const bool plain = model.relax == 0 && solve_.adjusting == 0;
  // These K right sides, just set by SetChargers, are the capacity part of the cache key.
  const std::span<const double> capacity =
      std::span<const double>(model.rhs).subspan(static_cast<size_t>(model.layout.firstCapacityRow),
                                                 static_cast<size_t>(model.layout.periods));
  const TSolverAnswer* known =
      plain ? solve_.models.Find(solve_.station, solve_.modelChoice, capacity, cutoff) : nullptr;
  // Fewer chargers only tighten the capacity rows: a count proven infeasible, or without a
  // solution below a cutoff, at a level allowing more per period is so here too.
  if (plain && !known) known = solve_.models.FindLooser(solve_.station, solve_.modelChoice, capacity, cutoff);
  int status = 0;
  // A reused answer counts as a repeat; its x is empty unless it was stored from a solved model,
  // and its own cutoff is used below for the bounds and the log.
  if (known) {
    status = known->status;
    solve_.x = known->x;
    solve_.objval = known->objval, solve_.bestobjval = known->bestobjval, solve_.gap = known->gap;
    ++solve_.modelsRepeated;
  } else if (solve_.bounds.NothingBelow(m, cutoff)) {
    // The counts solved before already prove it: the solver could only say LP_CUTOFF.
    status = LP_CUTOFF;
    solve_.x.assign(static_cast<size_t>(model.numcols), 0.0);
    ++solve_.solvesBounded;
    if (plain) {
      // Stored under this cutoff, so a later Find whose cutoff is not above it reuses the result.
      solve_.models.Store(solve_.station, solve_.modelChoice, capacity,
                          {status, {}, solve_.objval, solve_.bestobjval, solve_.gap, cutoff});
    }
  } else {
    solve_.x.assign(static_cast<size_t>(model.numcols), 0.0);
    char work[256] = {};
    // A NaN cutoff leaves the solver's cutoff off; otherwise the solver may stop with LP_CUTOFF.
    const LPSolveOptions options{!std::isnan(cutoff) ? 1 : 0, std::isnan(cutoff) ? 0.0 : cutoff};
    status = LPSolveProbl("", lp ? 0 : 1, -1, wrt, 0, work, 100.0, 0.0, model.numcols, model.numrows, 0,
                          model.obj.data(), model.rhs.data(), model.sense.data(), model.matbeg.data(),
                          model.matcnt.data(), model.matind.data(), model.matval.data(), model.lb.data(),
                          model.ub.data(), model.ctype.data(), options.useCutoff ? &options : nullptr,
                          solve_.x.data(), &solve_.objval, &solve_.bestobjval, &solve_.gap, 0);
    ++solve_.lpSolved;
    LogSolverNotes(log, m, work);
    // A closed or refusing solver ends the run by exception, before anything is cached or counted.
    if (status == LP_ERR_CLOSED) throw SolverClosed{work};
    if (status == LP_ERR_REFUSED) throw SolverRefused{};
    // Only the first failure's message is kept, while solverFailures counts them all.
    if (status < 0 && solve_.solverFailures++ == 0) solve_.solverFailure = SolverFailure(status, m, work);
    if (status == LP_SOLVED) ++solve_.lpFeasible;
    if (status == LP_CUTOFF) ++solve_.solvesCut;
    if (plain) {
      solve_.models.Store(solve_.station, solve_.modelChoice, capacity,
                          {status, status == LP_SOLVED ? solve_.x : std::vector<double>{}, solve_.objval,
                           solve_.bestobjval, solve_.gap, cutoff});
    }
  }
  const int64_t elapsed = platform::NowMs() - start;
  solve_.solverMs += elapsed;
  solve_.lastStatus = status;
  // Outside the search the cutoff takes in the overall best, so a cut answer there is marked in
  // cutByBest.
  if (status == LP_CUTOFF && !solve_.searching) solve_.cutByBest = true;
  // Every outcome, reused or solved, feeds the bounds that NothingBelow consults for later charger
  // counts.
  solve_.bounds.Record(m, status, solve_.bestobjval, known ? known->cutoff : cutoff);
  const bool solved = status == LP_SOLVED;
  if (log && (wrt & 0x100)) {
    std::fprintf(log, "\nSolveLP after solver ret=%d K=%d solstat=%d objval=%g bestobjval=%g gap=%g dt=%g\n",
                 solved ? 1 : 0, m, status, solve_.objval, solve_.bestobjval, solve_.gap, elapsed * 0.001);
    const double usedCutoff = known ? known->cutoff : cutoff;
    if (status == LP_CUTOFF) std::fprintf(log, "SolveLP nothing below cutoff=%.17g\n", usedCutoff);
    // Bit 8 of typ_cr splits the objective: battery cost from the cycle-piece and cycle columns
    // plus the constant part, and energy cost from the delta columns.
    if (solved && (settings_.typ_cr & 8)) {
      const ModelLayout& L = model.layout;
      auto part = [&](int first, int count) {
        if (first < 0 || count <= 0) return 0.0;
        return common::CalcObjValue(std::span<const double>(model.obj).subspan(static_cast<size_t>(first), static_cast<size_t>(count)),
                                    std::span<const double>(solve_.x).subspan(static_cast<size_t>(first), static_cast<size_t>(count)),
                                    kCostTolerance);
      };
      // One past the last per-e-bus cycle column, so the pieces and the cycle columns are summed
      // as one part.
      const int cycleEnd = L.firstCycle + tables_.EBusCount();
      std::fprintf(log, "\nCost of batteries %g\n", part(L.firstCyclePiece, cycleEnd - L.firstCyclePiece) + model.ConstantCost());
      std::fprintf(log, "\nCost of energy %g\n", part(0, L.deltaCols));
      if (wrt & 0x800) {
        for (int i = 0; i < tables_.EBusCount(); ++i) {
          const TEBus& e = *tables_.ebuses[static_cast<size_t>(i)];
          std::fprintf(log, "\nBattery <%s> bus=<%s>\nCost %g\n",
                       tables_.batteries[static_cast<size_t>(e.GetChosenBattery())]->GetShortName().c_str(),
                       e.GetShortName().c_str(),
                       part(L.cyclePieceStart[static_cast<size_t>(i)], L.cyclePieceCols[static_cast<size_t>(i)]) +
                           part(L.firstCycle + i, 1) + model.constantCost[static_cast<size_t>(i)]);
        }
      }
    }
    std::fflush(log);
  }
  // Every attempt is listed; k stays 0 and value stays DBL_MAX unless a checked solution fills
  // them in.
  solve_.tries.push_back({m, 0, DBL_MAX});
  if (!solved) return 0;
  int k = ChargersNeeded(model.layout, tables_, solve_.x, m);
  // A solution that fails the discharge-curve check gives -1, whatever chargers it needs.
  if (!CheckSolution(model.layout, tables_, solve_.x)) k = -1;
  solve_.tries.back().k = k;
  if (k <= 0) return k;
  const common::TStation& station = *Stations()[static_cast<size_t>(solve_.station)];
  // Station cost per day: k chargers at the capital plus operating cost, divided by 365; k = 3
  // with a sum of 36500 gives 300.
  const float stationCost = static_cast<float>(k) * (station.GetCapitalCost() + station.GetOperatingCost()) / 365.0f;
  // The objective plus the constant cycle cost kept outside the program plus the stations.
  const double value = solve_.objval + model.ConstantCost() + stationCost;
  if (log && (wrt & 0x100)) std::fprintf(log, "Cost of stations=%g\nm=%d ret=%d objval=%g\n", stationCost, m, k, value);
  solve_.tries.back().value = value;
  // Only a strictly lower cost replaces the variant, so an equal one keeps the earlier variant.
  if (*best > value) {
    *best = value;
    TSolvedModel& v = solve_.variant;
    v.value = value;
    v.x = solve_.x;
    v.chargers = k;
    v.relax = model.relax;
    v.model = solve_.model;
    v.adjustedFrom = solve_.adjusting;
    // Periods are captured only for an adjusted period layout, so ApplyPeriods can later restore
    // them.
    v.periods = solve_.adjusting ? std::make_shared<const TPeriodState>(CapturePeriods()) : nullptr;
  }
  return k;
}

// A snapshot of the charging periods, of each e-bus's departure and arrival periods and of the
// trip times: the state ApplyPeriods restores.
TPeriodState TProblem::CapturePeriods() const {
  TPeriodState s;
  static_cast<ChargingPeriods&>(s) = tables_.periods;
  for (const auto& e : tables_.ebuses) {
    s.departurePeriods.push_back(e->DeparturePeriods());
    s.arrivalPeriods.push_back(e->ArrivalPeriods());
  }
  SaveTripTimes(tables_, s.departures, s.arrivals);
  return s;
}

void TProblem::ApplyPeriods(const TPeriodState& s) {
  tables_.periods = static_cast<const ChargingPeriods&>(s);
  // Only e-buses present in both the tables and the snapshot are set; any extra ones on either
  // side are left as they are.
  for (size_t i = 0; i < tables_.ebuses.size() && i < s.departurePeriods.size(); ++i)
    tables_.ebuses[i]->SetPeriods(s.departurePeriods[i], s.arrivalPeriods[i]);
  RestoreTripTimes(s.departures, s.arrivals);
}

}  // namespace battplan
