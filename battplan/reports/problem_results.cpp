// The best result as "solution.out" (also into the debug log) and "solution.json".
#include "battplan/reports/problem_results.h"

#include <algorithm>
#include <cmath>

#include "battplan/problem/problem.h"
#include "battplan/reports/charging_intervals.h"
#include "common/json/json_writer.h"
#include "common/lp/mas_options.h"
#include "common/lp/sparse_model.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/table/station.h"
#include "common/text/rounding.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace battplan {
namespace {

// Tolerance passed to CalcObjValue for each part of the objective.
constexpr double kCostTolerance = 0.000001;

// Any relaxation other than kRelaxSlack and kRelaxExcess gets the combined text.
const char* RelaxationName(int relax) {
  switch (relax) {
    case kRelaxSlack: return "the SOC window of the batteries is widened";
    case kRelaxExcess: return "the capacity of the chargers is exceeded";
    default: return "the SOC window is widened and the capacity of the chargers is exceeded";
  }
}

// Everything the two writers report, from the best result's own model and periods.
struct SolutionReport {
  std::vector<double> batteryCost;  // per e-bus
  // Cost parts: `other` is what remains of the objective after the battery, penalty and energy
  // parts; `total` is taken from the best result.
  double batteries = 0, penalties = 0, other = 0, energy = 0, stations = 0, infrastructure = 0, total = 0;
  std::vector<std::vector<ChargingInterval>> charging;  // per e-bus
  std::vector<double> chargingTime;             // per e-bus, sum of u
  std::vector<ChargingInterval> unused;
  double unusedTime = 0, unusedShare = 0;
};

// Splits the objective value of the best solution into parts by column block, and builds the
// intervals of each e-bus's charging and of the unused charger time.
SolutionReport MakeReport(const TProblem& problem, const TBestResult& best) {
  SolutionReport r;
  const TChargingModel& model = *best.solved.model;
  const ModelLayout& L = model.layout;
  const std::vector<double>& x = best.solved.x;
  // The objective value of one column block; a missing block (first < 0) or an empty one counts 0.
  auto part = [&](int first, int count) {
    if (first < 0 || count <= 0) return 0.0;
    return common::CalcObjValue(std::span<const double>(model.obj).subspan(static_cast<size_t>(first), static_cast<size_t>(count)),
                                std::span<const double>(x).subspan(static_cast<size_t>(first), static_cast<size_t>(count)),
                                kCostTolerance);
  };
  const int n = problem.Tables().EBusCount();
  const int K = L.periods;
  double modelBatteries = 0;
  for (int i = 0; i < n; ++i) {
    double modelPart = 0;
    if (L.firstCycle >= 0) {
      // The cycle cost of e-bus i is its piece columns plus its one cycle column; without a cycle
      // block it is 0.
      modelPart = part(L.cyclePieceStart[static_cast<size_t>(i)], L.cyclePieceCols[static_cast<size_t>(i)]) + part(L.firstCycle + i, 1);
    }
    // Only the part inside the program goes into `modelBatteries`, because the constant cost is
    // not in the objective and must not be taken away from it.
    modelBatteries += modelPart;
    r.batteryCost.push_back(modelPart + model.constantCost[static_cast<size_t>(i)]);
    r.batteries += r.batteryCost.back();
  }
  // The slack block has 2n columns and the excess block K+1.
  if (L.firstSlack >= 0) r.penalties += part(L.firstSlack, 2 * n);
  if (L.firstExcess >= 0) r.penalties += part(L.firstExcess, K + 1);
  if (model.typCr & 8) {
    // Energy counts the first K delta columns of each e-bus, not the last of its K+1.
    for (int i = 0; i < n; ++i) r.energy += part(L.Delta(i, 0), K);
  }
  // For example, an objective of 120 with 50 of batteries in the model, 10 of penalties and 40 of
  // energy leaves `other`=20.
  r.other = part(0, model.numcols) - modelBatteries - r.penalties - r.energy;
  const common::TStation& station = *problem.Stations()[static_cast<size_t>(best.station)];
  // A daily share of the stations: kOpt stations times capital plus operating cost, over 365. For
  // example, 3 stations at 7300 a year give 60 a day.
  r.stations = static_cast<float>(best.kOpt) * (station.GetCapitalCost() + station.GetOperatingCost()) / 365.0f;
  r.infrastructure = static_cast<double>(problem.Tables().levels.values[static_cast<size_t>(best.level)]) / 365.0;
  // The total is the best result's value, not the sum of the parts above.
  r.total = best.value;

  const std::vector<float>& T = problem.Tables().periods.t;
  std::vector<double> values(static_cast<size_t>(K)), used(static_cast<size_t>(K), 0.0);
  for (int i = 0; i < n; ++i) {
    double u = 0;
    for (int j = 0; j < L.trips[static_cast<size_t>(i)]; ++j) u += x[static_cast<size_t>(L.U(i, j))];
    r.chargingTime.push_back(u);
    for (int k = 0; k < K; ++k) {
      // `values` is reused for each e-bus and fully overwritten for every k.
      values[static_cast<size_t>(k)] = x[static_cast<size_t>(L.Delta(i, k))];
      used[static_cast<size_t>(k)] += values[static_cast<size_t>(k)];
    }
    // With split, partly used periods are listed on their own.
    r.charging.push_back(ChargingIntervals(values, T, problem.Tables().periods.shift, true));
  }
  double available = 0, usedTotal = 0;
  for (int k = 0; k < K; ++k) {
    const double len = static_cast<double>(T[static_cast<size_t>(k) + 1]) - T[static_cast<size_t>(k)];
    // Charger hours available in the period. For example, kPi=4, kOpt=3 and a length of 0.5 h give
    // 1.5 h; 1.2 h used leaves 0.3 h unused.
    const int chargers = std::min(problem.Tables().periods.kPi[static_cast<size_t>(k)], best.kOpt);
    const double a = chargers * len;
    const double unused = a - used[static_cast<size_t>(k)];
    // A negative remainder is written to the debug log, then clamped to 0 below.
    if (unused < 0) {
      common::DebugPrintf("PrintSol j=%d tt=%g ttd=%g dt=%g tuj=%g m=%d kk=%d\n", k, a, used[static_cast<size_t>(k)], len,
                          unused, best.kOpt, problem.Tables().periods.kPi[static_cast<size_t>(k)]);
    }
    values[static_cast<size_t>(k)] = std::max(0.0, unused);
    available += a, usedTotal += used[static_cast<size_t>(k)];
  }
  // Without split, neighbouring periods with unused time join into one interval.
  r.unused = ChargingIntervals(values, T, problem.Tables().periods.shift, false);
  for (double v : values) r.unusedTime += v;
  // The share is 0 when no charger time was available at all.
  r.unusedShare = available > 0 ? 1.0 - usedTotal / available : 0.0;
  return r;
}

}  // namespace

// Prints nothing without a file or a best result with chargers and a model.
void PrintSol(const TProblem& problem, std::FILE* file) {
  const TBestResult& best = problem.Solved().best;
  if (!file || best.kOpt <= 0 || !best.solved.model) return;
  const BatteryTables& tables = problem.Tables();
  const SolutionReport r = MakeReport(problem, best);
  const int prec = problem.Settings().prec;
  // Rounds to the settings' precision; adding 0.0 turns a rounded -0 into 0.
  auto round = [&](double v) { return static_cast<double>(common::Round(static_cast<float>(v), prec)) + 0.0; };
  // The choice vector is printed only into the debug log, and only when bit 0x100 of `wrt` is set.
  if (file == common::DebugLog() && (problem.Settings().wrt & 0x100)) {
    common::PrintMas(file, best.choice.data(), 'i', static_cast<int>(best.choice.size()), common::TitledMas("\nPrintSol ind_opt", 20));
    std::fprintf(file, "\n");
  }
  std::fprintf(file, "%s=%g\nStation <%s>\nNumber of stations=%d\n", "The optimal value of supplied power to the depot",
               tables.levels.ends[static_cast<size_t>(best.level)],
               problem.Stations()[static_cast<size_t>(best.station)]->GetName().c_str(), best.kOpt);
  const TSolvedModel& solved = best.solved;
  if (solved.relax != 0) {
    std::fprintf(file, "The result is taken from relaxation %d (%s) with the penalty cost %g\n", solved.relax,
                 RelaxationName(solved.relax), round(r.penalties));
  }
  if (solved.adjustedFrom != 0) {
    std::fprintf(file, "The trip times are moved by the excess charging time of relaxation %d (%s)\n",
                 solved.adjustedFrom, RelaxationName(solved.adjustedFrom));
  }
  const ModelLayout& L = solved.model->layout;
  for (int i = 0; i < tables.EBusCount(); ++i) {
    const TEBus& e = *tables.ebuses[static_cast<size_t>(i)];
    std::fprintf(file, "\nE-bus <%s>\nBattery <%s>\nDaily cost of battery=%g\n", e.GetName().c_str(),
                 tables.batteries[static_cast<size_t>(e.GetChosenBattery())]->GetName().c_str(), round(r.batteryCost[static_cast<size_t>(i)]));
    for (int j = 0; j < L.trips[static_cast<size_t>(i)]; ++j) {
      // The e-bus's j-th trip is found through its own trip list, in the layout's trip order.
      const TTrip& trip = *tables.trips[static_cast<size_t>(e.GetTrips()[static_cast<size_t>(j)])];
      std::fprintf(file, "SOC at departure at %s = %g SOC at arrival at %s = %g\n", FormatTime(trip.GetDeparture(), true).c_str(),
                   common::Round(static_cast<float>(solved.x[static_cast<size_t>(L.SocBefore(i, j))]), 2),
                   FormatTime(trip.GetArrival(), true).c_str(),
                   common::Round(static_cast<float>(solved.x[static_cast<size_t>(L.SocAfter(i, j))]), 2));
    }
    const double u = r.chargingTime[static_cast<size_t>(i)];
    std::fprintf(file, "Total charging time=%s\n", FormatTime(static_cast<float>(u), false).c_str());
    // The charging intervals are listed only when the e-bus charged at all.
    if (u > 0) {
      std::fprintf(file, "Bus is charged:\n");
      for (const ChargingInterval& v : r.charging[static_cast<size_t>(i)]) PrintPeriod(file, v, nullptr);
    }
  }
  std::fprintf(file, "\n");
  for (const ChargingInterval& v : r.unused) PrintPeriod(file, v, "Unused charging time resource");
  std::fprintf(file, "\nTotal unused daily charging time resource %s\n", FormatTime(static_cast<float>(r.unusedTime), false).c_str());
  std::fprintf(file, "The share of the unused daily resource of charging time %g\n", common::Round(static_cast<float>(r.unusedShare), 2));
  std::fprintf(file, "\n%s=%g\n%s=%g\n%s=%g\n%s=%g\n%s=%g\n%s=%g\n%s=%g\n", "The daily cost of batteries", round(r.batteries),
               "The daily penalty of the relaxation", round(r.penalties), "The objective terms that are not costs",
               round(r.other), "The daily cost of energy", round(r.energy), "The daily cost of stations", round(r.stations),
               "The daily infrastructure cost", round(r.infrastructure), "The total daily cost", round(r.total));
  std::fflush(file);
}

// Reports kResultNotCreated when the file cannot be opened, and otherwise whether it was written
// and closed.
int WriteSolution(const TProblem& problem, const std::string& path) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return kResultNotCreated;
  PrintSol(problem, file.get());
  return platform::CloseWrittenFile(file) ? kResultWritten : kResultNotWritten;
}

// Empty for kResultWritten.
std::string ResultFileError(int code, const std::string& path) {
  if (code == kResultNotCreated) return common::Sprintf("Cannot create file <%s>", path.c_str());
  if (code != kResultWritten) return common::Sprintf("Cannot write file <%s>", path.c_str());
  return {};
}

int SolutionToJson(const TProblem& problem, const std::string& path) {
  const TBestResult& best = problem.Solved().best;
  // Returns before opening the file, so no file is created without a best result.
  if (best.kOpt <= 0 || !best.solved.model) return kResultNotCreated;
  platform::FilePtr out = platform::OpenFile(path, "w");
  if (!out) return kResultNotCreated;
  std::FILE* file = out.get();
  const BatteryTables& tables = problem.Tables();
  const SolutionReport r = MakeReport(problem, best);
  const int prec = problem.Settings().prec;
  // Rounds to the settings' precision, as a float for the JSON values.
  auto round = [&](double v) { return common::Round(static_cast<float>(v), prec) + 0.0f; };  // never "-0"
  std::vector<std::string> tu, ts, tf;
  for (const ChargingInterval& i : r.unused) {
    tu.push_back(FormatTime(i.duration, false));
    ts.push_back(FormatTime(i.start, true));
    tf.push_back(FormatTime(i.finish, true));
  }
  // The object is framed by hand as {"UR": summary, "CHB": [one object per e-bus]}.
  std::fprintf(file, "{\"UR\": ");
  int rc = common::WriteJsonObject(
      file,
      {{"pd", tables.levels.ends[static_cast<size_t>(best.level)]},
       {"c", problem.Stations()[static_cast<size_t>(best.station)]->GetShortName()},
       {"K", static_cast<int32_t>(best.kOpt)},
       {"ttu", FormatTime(static_cast<float>(r.unusedTime), false)},
       {"stu", common::Round(static_cast<float>(r.unusedShare), 2)},
       {"cst_bat", round(r.batteries)},
       {"cst_pen", round(r.penalties)},
       {"cst_oth", round(r.other)},
       {"cst_e", round(r.energy)},
       {"cst_st", round(r.stations)},
       {"cst_dob", round(r.infrastructure)},
       {"cst", round(r.total)},
       {"relax", static_cast<int32_t>(best.solved.relax)},
       {"relax_adj", static_cast<int32_t>(best.solved.adjustedFrom)}},
      {{"tu_i", std::span<const std::string>(tu)}, {"ts_i", std::span<const std::string>(ts)},
       {"tf_i", std::span<const std::string>(tf)}});
  std::fprintf(file, ", \"CHB\": [\n");
  const ModelLayout& L = best.solved.model->layout;
  // Stops at the first e-bus that fails; the closing brackets are still written.
  for (int i = 0; i < tables.EBusCount() && rc == 0; ++i) {
    const TEBus& e = *tables.ebuses[static_cast<size_t>(i)];
    const int ns = L.trips[static_cast<size_t>(i)];
    // The 2·ns state columns of the e-bus, read as one run from SocBefore(i, 0).
    const std::span<const double> soc(best.solved.x.data() + L.SocBefore(i, 0), static_cast<size_t>(2 * ns));
    std::vector<float> durations, starts, finishes;
    for (const ChargingInterval& v : r.charging[static_cast<size_t>(i)]) {
      durations.push_back(v.duration), starts.push_back(v.start), finishes.push_back(v.finish);
    }
    // A comma goes before every e-bus object but the first.
    if (i > 0) std::fprintf(file, ",\n");
    rc = e.SolutionToJson(tables, file, {round(r.batteryCost[static_cast<size_t>(i)]), soc, durations, starts, finishes});
  }
  std::fprintf(file, "]}\n");
  const bool closed = platform::CloseWrittenFile(out);
  // Counts as written only when every object was written and the file closed.
  return rc == 0 && closed ? kResultWritten : kResultNotWritten;
}

}  // namespace battplan
