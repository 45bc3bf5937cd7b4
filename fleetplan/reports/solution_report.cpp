// The readable text report of one plan, and what the text and JSON reports share.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/report/debug_log.h"
#include "common/table/elem.h"
#include "common/table/station.h"
#include "common/text/number_text.h"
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

// The pieces of the text report's lines: the same bytes as the printf formats named beside them.
// "<before><name><after>".
void AppendNamed(std::string& out, const char* before, const std::string& name, const char* after) {
  out += before;
  out += name;
  out += after;
}
// "<title>=%g\n".
void AppendNumberLine(std::string& out, const char* title, double value) {
  out += title;
  out += '=';
  common::AppendPrintfG(out, value);
  out += '\n';
}
// "<title>=%-10.0f\n": the plan's objectives.
void AppendValueLine(std::string& out, const char* title, float value) {
  out += title;
  out += '=';
  common::AppendPrintfFixed0(out, static_cast<double>(value), 10);
  out += '\n';
}
// "<text>%-12.0f\n", the text ending in '=': a cost.
void AppendCostLine(std::string& out, const char* text, float cost) {
  out += text;
  common::AppendPrintfFixed0(out, static_cast<double>(cost), 12);
  out += '\n';
}

// The cost formulas of the debug log: each term "term+" and the running sum.
struct CostFormula {
  std::string text;
  // The sum is kept in double while the terms are floats.
  double sum = 0;
  void AppendCost(float cost) {
    common::AppendPrintfFixed0(text, static_cast<double>(cost));  // "%-12.0f" without its blanks
    text += '+';
    sum += static_cast<double>(cost);
  }
  // Terms 100 and 250 give the text "100+250+", which is shown as "100+250". An empty formula
  // stays empty.
  std::string Shown() const { return text.empty() ? text : text.substr(0, text.size() - 1); }
};

}  // namespace

// The title and the .sol file name are used only by the text report.
float TSolution::Print(std::FILE* file, const char* title, const std::string& solFile, bool json) {
  return json ? PrintJson(file) : PrintText(file, title, solFile);
}

void TSolution::PrepareReport() {
  // For each generated route with pairs, the route is found through its first pair. That route's
  // served capacity over its pairs becomes its report value.
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    // A route with no pairs is skipped, and its report value is left as it was.
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    TRoute& route = MutableRoute(ind_r_rb_[static_cast<size_t>(first)]);
    const float served = ServedCapacity(first, count);
    route.SetReportValue(served);
    // Operated vehicles are set only when the served capacity is positive.
    if (served > 0) route.SetOperatedVehicles(served, problem_->Tables());
  }
  CalcIntervals();
}

const std::string& TSolution::ShownName(const common::TElem* elem) const {
  // Never destroyed: a call may still come while the program exits.
  static const std::string& kNone = *new std::string;
  if (!elem) return kNone;
  const bool full = (problem_->Settings().prn_sol & 4) != 0;
  // The full name is used when bit 4 is set or when the short name is empty.
  return full || elem->GetShortName().empty() ? elem->GetName() : elem->GetShortName();
}

int TSolution::NewStations(int j, int c) const {
  // BN_jc_ is row-major by station type. With 3 types, j = 2 and c = 1 read index 7.
  const float v = BN_jc_[static_cast<size_t>(j) * static_cast<size_t>(stationTypes_) + static_cast<size_t>(c)];
  // Values below 1, negative values and NaN give 0. The upper bound keeps the cast within int
  // range, and the cast truncates, so 2.7 gives 2.
  return v >= 1 && v < 2147483647.0f ? static_cast<int>(v) : 0;
}

bool TSolution::Linked(int j, int t) const {
  // L_jt_ is row-major by transformer, so j selects the row and t the column.
  return L_jt_[static_cast<size_t>(j) * static_cast<size_t>(transformers_) + static_cast<size_t>(t)] > 0;
}

bool TSolution::HasLinks(int j) const {
  for (int t = 0; t < transformers_; ++t)
    if (Linked(j, t)) return true;
  return false;
}

TSolution::TransformerLoads TSolution::Loads() const {
  const auto& stations = problem_->Stations();
  const auto& transformers = problem_->Transformers();
  TransformerLoads loads;
  // Every transformer starts unlinked, with the power it already uses as its demand.
  loads.linked.assign(static_cast<size_t>(transformers_), 0);
  loads.demand.resize(static_cast<size_t>(transformers_));
  for (int t = 0; t < transformers_; ++t) loads.demand[static_cast<size_t>(t)] = transformers[static_cast<size_t>(t)]->GetUsedPower();
  // Row by row through the links; each demand still sums its terms by node station, then by
  // station type, so the sums come out as they always have.
  const size_t columns = static_cast<size_t>(transformers_);
  for (int j = 0; j < nodeStations_; ++j) {
    // Most node stations have no link: a row without one is passed over in one count.
    const auto row = std::span<const int32_t>(L_jt_).subspan(static_cast<size_t>(j) * columns, columns);
    // A row with no positive link adds nothing, so it is skipped before the transformer loop.
    if (std::count_if(row.begin(), row.end(), [](int32_t link) { return link > 0; }) == 0) continue;
    for (int t = 0; t < transformers_; ++t) {
      if (row[static_cast<size_t>(t)] <= 0) continue;
      loads.linked[static_cast<size_t>(t)] = 1;
      float& demand = loads.demand[static_cast<size_t>(t)];
      for (int c = 0; c < stationTypes_; ++c)
        demand += static_cast<float>(NewStations(j, c)) * stations[static_cast<size_t>(c)]->GetPower();
    }
  }
  return loads;
}

void TSolution::WriteReportedSolFile(const std::string& fileName, const float* objectives) const {
  float own[3] = {0, 0, 0};
  // The objectives are computed here only when the caller passes none.
  if (!objectives) {
    CalcObjectives3(own);
    objectives = own;
  }
  // -2 means the file was not created and -3 that it was not written. Any other result is not
  // reported.
  const int written = WriteSolFileName(fileName, objectives);
  if (written == -2) ReportUncreatedFile(*problem_, fileName);
  if (written == -3) ReportUnwrittenFile(*problem_, fileName);
}

float TSolution::PrintText(std::FILE* file, const char* title, const std::string& solFile) {
  if (!file) return 0;
  // The title is flushed on its own, before any other output.
  if (title) {
    std::fprintf(file, "%s\n", title);
    std::fflush(file);
  }
  const int prn = problem_->Settings().prn_sol;
  // The bits of prn_sol are: 1 shows costs, 2 shows stops, 4 selects full names, 16 writes the
  // .sol file, and 32 shows conventional vehicles.
  const bool costs = (prn & 1) != 0, stops = (prn & 2) != 0, full = (prn & 4) != 0;
  const bool conventional = (prn & 32) != 0;
  float objectives[3] = {0, 0, 0};
  CalcObjectives3(objectives);
  // The .sol file gets the same objectives the report prints.
  if ((prn & 16) && !solFile.empty()) WriteReportedSolFile(solFile, objectives);
  // The report of a large plan runs to hundreds of kilobytes: it is formed without format
  // strings and written in large blocks.
  std::string out;
  out.reserve(kReportBlock);
  AppendValueLine(out, "\nValue", objectives[0]);
  AppendValueLine(out, "Capital cost", objectives[1]);
  AppendValueLine(out, "Operating cost", objectives[2]);
  // This must come before the route loop, which reads each route's report value.
  PrepareReport();

  // The cost formulas go to the debug log only; without one they are not formed.
  std::FILE* log = common::DebugLog();
  // When the debug log is the report file itself, the formulas are not written into the report.
  if (log == file) log = nullptr;
  CostFormula capital, stationOperating, busOperating;
  auto add = [&](CostFormula& formula, float cost) {
    // Terms are added to the formulas only when there is a log to print them to.
    if (log) formula.AppendCost(cost);
  };
  const auto& buses = problem_->Buses();
  for (const ReportedRoute& reported : ReportedRoutes()) {
    TRoute& route = reported.route;
    AppendNamed(out, "\nRoute <", ShownName(&route), ">\n");
    if (stops) route.AppendStops(out, full);
    if (conventional) {
      AppendNumberLine(out, "\nTotal passenger capacity of conventional vehicles to be replaced", route.pas_r());
      route.AppendConventional(out, problem_->Tables(), full);
    }
    const float served = route.GetReportValue();
    AppendNumberLine(out, "Total passenger capacity of new e-buses", served);
    AppendNumberLine(out, "Length of the traffic interval",
                     std::ceil(static_cast<double>(ATE_r_[static_cast<size_t>(reported.index)])));
    AppendNumberLine(out, "The required length of the traffic interval", route.ut_r());
    const size_t stopCount = static_cast<size_t>(route.GetStopCount());
    for (int k = reported.first; k < reported.first + reported.count; ++k) {
      const float x = NV_rb_[static_cast<size_t>(k)];
      // Pairs with zero, negative or NaN numbers are skipped.
      if (!(x > 0)) continue;
      const TBus& bus = *buses[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])];
      out += "\nE-bus ";
      // "<name> " is left out when the bus type's shown name is empty.
      if (const std::string& name = ShownName(&bus); !name.empty()) AppendNamed(out, "<", name, "> ");
      out += '\n';
      AppendNumberLine(out, "The number of new e-buses", x);
      if (costs) {
        const float capitalCost = x * bus.GetCapitalCost();
        // pairPosition_ gives the pair's index into the route's ce_rb costs.
        const float operatingCost = x * route.ce_rb()[static_cast<size_t>(pairPosition_[static_cast<size_t>(k)])];
        AppendCostLine(out, "Capital cost of new e-buses=", capitalCost);
        AppendCostLine(out, "Operating and energy cost of new e-buses=", operatingCost);
        add(capital, capitalCost);
        add(busOperating, operatingCost);
      }
      out += "Bus is charged at:\n";
      const size_t begin = static_cast<size_t>(pairStop_[static_cast<size_t>(k)]);
      // This reads the same stretch of TC_rb_ as the JSON report, skipping stops with a negative
      // type.
      for (size_t e = begin; e < begin + stopCount; ++e) {
        const int32_t c = TC_rb_[e];
        if (c < 0) continue;
        const TNode* stop = route.GetStops()[e - begin];
        out += "Station type <";
        out += ShownName(problem_->Stations()[static_cast<size_t>(c)].get());
        out += "> at node <";
        out += ShownName(stop);
        out += '(';
        out += ShownName(stop ? stop->GetNodeStation() : nullptr);
        out += ")>\n";
      }
    }
    // The operated conventional text is appended to out and the call returns their capacity. The
    // combined total is printed only with the conventional bit set.
    const float operated = route.AppendConventionalOperated(&out, problem_->Tables(), full);
    if (operated > 0 && conventional)
      AppendNumberLine(out, "Total passenger capacity of e-buses and conventional buses", served + operated);
    for (int b = 0; b < route.GetBusCount(); ++b) {
      const int32_t old = route.nbo_rb()[static_cast<size_t>(b)];
      if (old <= 0) continue;
      AppendNamed(out, "The number of old e-buses <",
                  ShownName(buses[static_cast<size_t>(route.B_r()[static_cast<size_t>(b)])].get()), ">=");
      common::AppendPrintfInt(out, old);
      out += '\n';
    }
    if (route.OrderDepartures(nullptr, problem_->Tables(), reported.numbers, reported.busTypes, false)) {
      out += "\nThe order of depatures\n";
      if (route.DepartureOrderText(out, problem_->Tables(), false)) out += '\n';
    }
    WriteFullBlock(file, out);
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
      // The heading is printed once, before the first new station.
      if (!anyStation) out += "\nNew charging stations\n";
      anyStation = true;
      const common::TStation& type = *stationTypes[static_cast<size_t>(c)];
      AppendNamed(out, "\nCharging stations at node <", ShownName(nodeStation), ">\n");
      AppendNamed(out, "Type <", ShownName(&type), "> number=");
      common::AppendPrintfInt(out, n);
      out += '\n';
      if (costs) {
        const float capitalCost = static_cast<float>(n) * type.GetCapitalCost();
        const float operatingCost = static_cast<float>(n) * type.GetOperatingCost();
        AppendCostLine(out, "Capital cost of stations=", capitalCost);
        AppendCostLine(out, "Operating cost of stations=", operatingCost);
        add(capital, capitalCost);
        add(stationOperating, operatingCost);
      }
      // Transformer links are listed only for node stations that have at least one link, and they
      // are repeated for each station type placed there.
      if (!HasLinks(j)) continue;
      // Without costs, the transformer names stay on one line, which is closed by the newline
      // below.
      out += costs ? "Connected to transformers:\n" : "Connected to transformers";
      for (int t = 0; t < transformers_; ++t) {
        if (!Linked(j, t)) continue;
        const TTransformer& transformer = *transformers[static_cast<size_t>(t)];
        if (costs) {
          const float connection = Tables().ConnectionCost(j, t);
          AppendNamed(out, "<", ShownName(&transformer), "> (cost of connection=");
          common::AppendPrintfFixed0(out, static_cast<double>(connection));
          out += ")\n";
          add(capital, connection);
        } else {
          AppendNamed(out, " <", ShownName(&transformer), transformer.IsNew() ? "> (new)" : ">");
        }
      }
      if (!costs) out += '\n';
    }
  }

  if (costs) {
    // Loads are computed only when costs are shown, since only the cost section uses them.
    const TransformerLoads loads = Loads();
    bool anyNew = false;
    for (int t = 0; t < transformers_; ++t) {
      const TTransformer& transformer = *transformers[static_cast<size_t>(t)];
      // A new transformer is listed only when some node station is linked to it.
      if (!transformer.IsNew() || !loads.linked[static_cast<size_t>(t)]) continue;
      if (!anyNew) out += "\nNew transfomers\n";
      anyNew = true;
      AppendNamed(out, "<", ShownName(&transformer), "> ");
      AppendCostLine(out, "cost=", transformer.GetCapitalCost());
      add(capital, transformer.GetCapitalCost());
    }
    out += "\nTransformer power demand\n";
    for (int t = 0; t < transformers_; ++t) {
      const float demand = loads.demand[static_cast<size_t>(t)];
      // Zero, negative and NaN demands are skipped.
      if (!(demand > 0)) continue;
      AppendNamed(out, "<", ShownName(transformers[static_cast<size_t>(t)].get()), "> power=");
      common::AppendPrintfG(out, static_cast<double>(demand));
      out += '\n';
    }
  }
  // Whatever remains in out after the last route block is written here.
  std::fwrite(out.data(), 1, out.size(), file);
  if (costs && log) {
    for (const CostFormula* formula : {&capital, &stationOperating, &busOperating})
      std::fprintf(log, "<%s>\n", formula->Shown().c_str());
    // cst1 is the capital sum and cst2+cst3 is the stations' plus buses' operating sum, all added
    // in double.
    std::fprintf(log, "cst1=%-11.0f cst2+cst3=%-11.0f\n", capital.sum, stationOperating.sum + busOperating.sum);
    std::fflush(log);
  }
  std::fflush(file);
  // The value is returned, as in PrintJson.
  return objectives[0];
}

}  // namespace fleetplan
