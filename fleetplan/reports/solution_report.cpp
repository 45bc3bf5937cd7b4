// The readable text report of one plan, and what the text and JSON reports share.
#include <cmath>
#include <string>

#include "common/report/debug_log.h"
#include "common/table/elem.h"
#include "common/table/station.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/report_text.h"
#include "fleetplan/run/run_summary.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

std::string CostText(float cost) { return TrimmedNumber("%-12.0f", static_cast<double>(cost)); }

// The cost formulas of the debug log: each term "term+" and the running sum.
struct CostFormula {
  std::string text;
  double sum = 0;
  void AppendCost(float cost) {
    text += CostText(cost);
    text += '+';
    sum += static_cast<double>(cost);
  }
  std::string Shown() const { return text.empty() ? text : text.substr(0, text.size() - 1); }
};

}  // namespace

float TSolution::Print(std::FILE* file, const char* title, const std::string& solFile, bool json) {
  return json ? PrintJson(file) : PrintText(file, title, solFile);
}

void TSolution::PrepareReport() {
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    TRoute& route = MutableRoute(ind_r_rb_[static_cast<size_t>(first)]);
    const float served = ServedCapacity(first, count);
    route.SetReportValue(served);
    if (served > 0) route.SetOperatedVehicles(served, problem_->Tables());
  }
  CalcIntervals();
}

const std::string& TSolution::ShownName(const common::TElem* elem) const {
  static const std::string kNone;
  if (!elem) return kNone;
  const bool full = (problem_->Settings().prn_sol & 4) != 0;
  return full || elem->GetShortName().empty() ? elem->GetName() : elem->GetShortName();
}

int TSolution::NewStations(int j, int c) const {
  const float v = BN_jc_[static_cast<size_t>(j) * static_cast<size_t>(stationTypes_) + static_cast<size_t>(c)];
  return v >= 1 && v < 2147483647.0f ? static_cast<int>(v) : 0;
}

bool TSolution::Linked(int j, int t) const {
  return L_jt_[static_cast<size_t>(j) * static_cast<size_t>(transformers_) + static_cast<size_t>(t)] > 0;
}

bool TSolution::HasLinks(int j) const {
  for (int t = 0; t < transformers_; ++t)
    if (Linked(j, t)) return true;
  return false;
}

bool TSolution::TransformerLinked(int t) const {
  for (int j = 0; j < nodeStations_; ++j)
    if (Linked(j, t)) return true;
  return false;
}

float TSolution::TransformerDemand(int t) const {
  const auto& stations = problem_->Stations();
  float demand = problem_->Transformers()[static_cast<size_t>(t)]->GetUsedPower();
  for (int j = 0; j < nodeStations_; ++j) {
    if (!Linked(j, t)) continue;
    for (int c = 0; c < stationTypes_; ++c)
      demand += static_cast<float>(NewStations(j, c)) * stations[static_cast<size_t>(c)]->GetPower();
  }
  return demand;
}

float TSolution::PrintText(std::FILE* file, const char* title, const std::string& solFile) {
  if (!file) return 0;
  if (title) {
    std::fprintf(file, "%s\n", title);
    std::fflush(file);
  }
  const int prn = problem_->Settings().prn_sol;
  const bool costs = (prn & 1) != 0, stops = (prn & 2) != 0, full = (prn & 4) != 0;
  const bool conventional = (prn & 32) != 0;
  float objectives[3] = {0, 0, 0};
  CalcObjectives3(objectives);
  if ((prn & 16) && !solFile.empty()) {
    const int written = WriteSolFileName(solFile, objectives);
    if (written == -2) ReportUncreatedFile(*problem_, solFile);
    if (written == -3) ReportUnwrittenFile(*problem_, solFile);
  }
  std::fprintf(file, "\n%s=%-10.0f\n%s=%-10.0f\n%s=%-10.0f\n", "Value", static_cast<double>(objectives[0]),
               "Capital cost", static_cast<double>(objectives[1]), "Operating cost",
               static_cast<double>(objectives[2]));
  PrepareReport();

  // The cost formulas go to the debug log only; without one they are not formed.
  std::FILE* log = common::DebugLog();
  if (log == file) log = nullptr;
  CostFormula capital, stationOperating, busOperating;
  auto add = [&](CostFormula& formula, float cost) {
    if (log) formula.AppendCost(cost);
  };
  const auto& buses = problem_->Buses();
  std::string line;
  for (const ReportedRoute& reported : ReportedRoutes()) {
    TRoute& route = reported.route;
    std::fputs("\nRoute ", file);
    std::fprintf(file, "<%s>", ShownName(&route).c_str());
    std::fputs("\n", file);
    if (stops) route.PrintStops(file, full);
    if (conventional) {
      std::fprintf(file, "\n%s=%g\n", "Total passenger capacity of conventional vehicles to be replaced",
                   static_cast<double>(route.pas_r()));
      route.PrintConventional(file, problem_->Tables(), full);
    }
    const float served = route.GetReportValue();
    std::fprintf(file, "%s=%g\n%s=%g\n%s=%g\n", "Total passenger capacity of new e-buses", static_cast<double>(served),
                 "Length of the traffic interval", std::ceil(static_cast<double>(ATE_r_[static_cast<size_t>(reported.index)])),
                 "The required length of the traffic interval", static_cast<double>(route.ut_r()));
    const size_t stopCount = static_cast<size_t>(route.GetStopCount());
    for (int k = reported.first; k < reported.first + reported.count; ++k) {
      const float x = NV_rb_[static_cast<size_t>(k)];
      if (!(x > 0)) continue;
      const TBus& bus = *buses[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])];
      std::fputs("\nE-bus ", file);
      if (const std::string name = ShownName(&bus); !name.empty()) std::fprintf(file, "<%s> ", name.c_str());
      std::fputs("\n", file);
      std::fprintf(file, "The number of new e-buses=%g\n", static_cast<double>(x));
      if (costs) {
        const float capitalCost = x * bus.GetCapitalCost();
        const float operatingCost = x * route.ce_rb()[static_cast<size_t>(pairPosition_[static_cast<size_t>(k)])];
        std::fprintf(file, "Capital cost of new e-buses=%-12.0f\n", static_cast<double>(capitalCost));
        std::fprintf(file, "Operating and energy cost of new e-buses=%-12.0f\n", static_cast<double>(operatingCost));
        add(capital, capitalCost);
        add(busOperating, operatingCost);
      }
      std::fputs("Bus is charged at:\n", file);
      const size_t begin = static_cast<size_t>(pairStop_[static_cast<size_t>(k)]);
      for (size_t e = begin; e < begin + stopCount; ++e) {
        const int32_t c = TC_rb_[e];
        if (c < 0) continue;
        const TNode* stop = route.GetStops()[e - begin];
        // A line per charging stop, many per route: formed without a format and written once.
        line = "Station type <";
        line += ShownName(problem_->Stations()[static_cast<size_t>(c)].get());
        line += "> at node <";
        line += ShownName(stop);
        line += '(';
        line += ShownName(stop ? stop->GetNodeStation() : nullptr);
        line += ")>\n";
        std::fwrite(line.data(), 1, line.size(), file);
      }
    }
    const float operated = route.PrintConventionalOperated(file, problem_->Tables(), full);
    if (operated > 0 && conventional)
      std::fprintf(file, "%s=%g\n", "Total passenger capacity of e-buses and conventional buses",
                   static_cast<double>(served + operated));
    for (int b = 0; b < route.GetBusCount(); ++b) {
      const int32_t old = route.nbo_rb()[static_cast<size_t>(b)];
      if (old > 0)
        std::fprintf(file, "The number of old e-buses <%s>=%d\n",
                     ShownName(buses[static_cast<size_t>(route.B_r()[static_cast<size_t>(b)])].get()).c_str(), old);
    }
    route.OrderDepartures(file, problem_->Tables(), reported.numbers, reported.busTypes, false);
  }

  // New stations and their transformer links.
  const auto& stationTypes = problem_->Stations();
  const auto& transformers = problem_->Transformers();
  bool anyStation = false;
  for (int j = 0; j < nodeStations_; ++j) {
    const TNodeStation* nodeStation = problem_->NodeStations()[static_cast<size_t>(j)].get();
    for (int c = 0; c < stationTypes_; ++c) {
      const int n = NewStations(j, c);
      if (n < 1) continue;
      if (!anyStation) std::fputs("\nNew charging stations\n", file);
      anyStation = true;
      const common::TStation& type = *stationTypes[static_cast<size_t>(c)];
      std::fprintf(file, "\nCharging stations at node <%s>\n", ShownName(nodeStation).c_str());
      std::fprintf(file, "Type <%s> number=%d\n", ShownName(&type).c_str(), n);
      if (costs) {
        const float capitalCost = static_cast<float>(n) * type.GetCapitalCost();
        const float operatingCost = static_cast<float>(n) * type.GetOperatingCost();
        std::fprintf(file, "Capital cost of stations=%-12.0f\n", static_cast<double>(capitalCost));
        std::fprintf(file, "Operating cost of stations=%-12.0f\n", static_cast<double>(operatingCost));
        add(capital, capitalCost);
        add(stationOperating, operatingCost);
      }
      if (!HasLinks(j)) continue;
      std::fputs(costs ? "Connected to transformers:\n" : "Connected to transformers", file);
      for (int t = 0; t < transformers_; ++t) {
        if (!Linked(j, t)) continue;
        const TTransformer& transformer = *transformers[static_cast<size_t>(t)];
        if (costs) {
          const float connection = Tables().ConnectionCost(j, t);
          std::fprintf(file, "<%s> (cost of connection=%s)\n", ShownName(&transformer).c_str(), CostText(connection).c_str());
          add(capital, connection);
        } else {
          std::fprintf(file, " <%s>%s", ShownName(&transformer).c_str(), transformer.IsNew() ? " (new)" : "");
        }
      }
      if (!costs) std::fputs("\n", file);
    }
  }

  if (costs) {
    bool anyNew = false;
    for (int t = 0; t < transformers_; ++t) {
      const TTransformer& transformer = *transformers[static_cast<size_t>(t)];
      if (!transformer.IsNew() || !TransformerLinked(t)) continue;
      if (!anyNew) std::fputs("\nNew transfomers\n", file);
      anyNew = true;
      std::fprintf(file, "<%s> cost=%-12.0f\n", ShownName(&transformer).c_str(),
                   static_cast<double>(transformer.GetCapitalCost()));
      add(capital, transformer.GetCapitalCost());
    }
    std::fputs("\nTransformer power demand\n", file);
    for (int t = 0; t < transformers_; ++t) {
      const float demand = TransformerDemand(t);
      if (demand > 0)
        std::fprintf(file, "<%s> power=%g\n", ShownName(transformers[static_cast<size_t>(t)].get()).c_str(),
                     static_cast<double>(demand));
    }
    if (log) {
      for (const CostFormula* formula : {&capital, &stationOperating, &busOperating})
        std::fprintf(log, "<%s>\n", formula->Shown().c_str());
      std::fprintf(log, "cst1=%-11.0f cst2+cst3=%-11.0f\n", capital.sum, stationOperating.sum + busOperating.sum);
      std::fflush(log);
    }
  }
  std::fflush(file);
  return objectives[0];
}

}  // namespace fleetplan
