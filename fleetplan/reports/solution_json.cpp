// The JSON object of one plan: its objectives ("CR") and its routes, stations and
// transformers ("X"). Every name is quoted and escaped; an empty list is written as [].
#include <cmath>
#include <string>
#include <vector>

#include "common/json/json_text.h"
#include "common/json/json_writer.h"
#include "common/table/station.h"
#include "common/text/number_text.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/report_text.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

// "key": [item,item] by the common writer: names quoted, counts as integers, and numbers of
// e-buses as "%g" prints them.
// Appended, then `after`.
void AppendList(std::string& out, const char* key, common::JsonArray items, const char* after,
                const char* format = "") {
  common::AppendJsonArrayField(out, common::JsonArrayField(key, items, format));
  out += after;
}

// `"key": ` appended.
void AppendKey(std::string& out, const char* key) {
  common::AppendJsonQuote(out, key);
  out += ": ";
}

// `"key": <%g>` appended, then `after`.
void AppendNumberField(std::string& out, const char* key, double value, const char* after) {
  AppendKey(out, key);
  common::AppendPrintfG(out, value);
  out += after;
}

}  // namespace

// Writes the fields "CR" and "X" with no enclosing braces around them. It returns the plan's value
// (the first objective), or 0 without writing anything when the file is null.
float TSolution::PrintJson(std::FILE* file) {
  if (!file) return 0;
  // CalcObjectives3 fills these three values in order: the value (V), the capital cost (CC) and
  // the operating cost (OC).
  float objectives[3] = {0, 0, 0};
  CalcObjectives3(objectives);
  // Formed and written in blocks, as the text report.
  std::string out;
  out.reserve(kReportBlock);
  AppendKey(out, "CR");
  out += "{\n";
  AppendNumberField(out, "V", static_cast<double>(objectives[0]), ",\n");
  AppendNumberField(out, "CC", static_cast<double>(objectives[1]), ",\n");
  AppendNumberField(out, "OC", static_cast<double>(objectives[2]), "},\n");
  AppendKey(out, "X");
  out += "{\n";
  AppendKey(out, "R_X");
  out += "[\n";
  // PrepareReport stores each route's served capacity as that route's report value, which is read
  // below as Z_r. It therefore has to run before the route loop.
  PrepareReport();

  const auto& buses = problem_->Buses();
  const auto& stationTypes = problem_->Stations();
  bool firstRoute = true;
  std::string stopName, charging;
  std::vector<std::string> types;
  std::vector<float> numbers;
  for (const ReportedRoute& reported : ReportedRoutes()) {
    TRoute& route = reported.route;
    // A comma goes before every route except the first, so one route gives "[\n{...}" with no
    // separator.
    if (!firstRoute) out += ",\n";
    firstRoute = false;
    out += "{\n";
    AppendKey(out, "r");
    common::AppendJsonQuote(out, ShownName(&route));
    out += ",\n";
    // The interval is rounded up to a whole number: 7.2 is written as 8.
    AppendNumberField(out, "ATE_r", std::ceil(static_cast<double>(ATE_r_[static_cast<size_t>(reported.index)])), ",\n");
    AppendNumberField(out, "Z_r", static_cast<double>(route.GetReportValue()), ",\n");
    // NV_r sums the numbers of new e-buses over the route's pairs, from first to first + count -
    // 1.
    AppendNumberField(out, "NV_r", static_cast<double>(NumberSum(reported.first, reported.count)), ",\n");
    if (route.HasOld()) {
      std::vector<std::string> oldTypes;
      std::vector<int32_t> oldCounts;
      for (int b = 0; b < route.GetBusCount(); ++b) {
        const int32_t old = route.nbo_rb()[static_cast<size_t>(b)];
        // Bus types with no old e-buses are skipped in both lists, so BO_r and nv_rb stay aligned
        // entry by entry.
        if (old <= 0) continue;
        oldTypes.push_back(ShownName(buses[static_cast<size_t>(route.B_r()[static_cast<size_t>(b)])].get()));
        oldCounts.push_back(old);
      }
      AppendList(out, "BO_r", oldTypes, ",\n");
      AppendList(out, "nv_rb", oldCounts, ",\n");
    }
    // These buffers are reused across routes to keep their capacity, so they are cleared for each
    // route.
    types.clear();
    numbers.clear();
    charging.clear();
    // CH is built in its own string because it is written after B_r, NV_rb and CV_r, yet its pairs
    // come from the same loop that fills types and numbers.
    AppendKey(charging, "CH");
    charging += "[\n";
    const size_t stopCount = static_cast<size_t>(route.GetStopCount());
    bool firstPair = true;
    for (int k = reported.first; k < reported.first + reported.count; ++k) {
      const float x = NV_rb_[static_cast<size_t>(k)];
      // The negated test also skips a NaN, not only zero and negative numbers.
      if (!(x > 0)) continue;
      const std::string& busName = ShownName(buses[static_cast<size_t>(ind_b_rb_[static_cast<size_t>(k)])].get());
      types.push_back(busName);
      numbers.push_back(x);
      if (!firstPair) charging += ",\n";
      firstPair = false;
      charging += '{';
      AppendKey(charging, "b");
      common::AppendJsonQuote(charging, busName);
      charging += ", \"Nbc_r\":[";
      // pairStop_[k] is where this pair's stretch starts in TC_rb_, with one entry per stop of the
      // route. So e - begin is the index of the stop.
      const size_t begin = static_cast<size_t>(pairStop_[static_cast<size_t>(k)]);
      bool firstStop = true;
      for (size_t e = begin; e < begin + stopCount; ++e) {
        const int32_t c = TC_rb_[e];
        // A negative station type means the bus is not charged at this stop.
        if (c < 0) continue;
        const TNode* stop = route.GetStops()[e - begin];
        // Every stop starts on a new line, with a comma before all but the first. A pair with no
        // charging stops gives "Nbc_r":[].
        charging += firstStop ? "\n" : ",\n";
        firstStop = false;
        charging += "{\"c\": ";
        common::AppendJsonQuote(charging, ShownName(stationTypes[static_cast<size_t>(c)].get()));
        charging += ",\"j\": ";
        stopName = ShownName(stop);
        stopName += '(';
        // A null stop gives an empty name through ShownName. A stop A at node station N1 is
        // written as "A(N1)".
        stopName += ShownName(stop ? stop->GetNodeStation() : nullptr);
        stopName += ')';
        common::AppendJsonQuote(charging, stopName);
        charging += '}';
      }
      charging += "]}\n";
    }
    charging += "]";
    AppendList(out, "B_r", types, ",\n");
    // "%g" writes 3 as 3 and 2.5 as 2.5.
    AppendList(out, "NV_rb", numbers, ",\n", "%g");
    bool vehicles = false;
    // CV_r and nvc_rb are written only when some conventional vehicle count is positive.
    for (int32_t n : route.nvcn_rb()) vehicles = vehicles || n > 0;
    if (vehicles) {
      std::vector<std::string> vehicleTypes;
      std::vector<int32_t> vehicleCounts;
      // The loop is bounded by the shorter of the two arrays.
      for (size_t j = 0; j < route.VC_r().size() && j < route.nvcn_rb().size(); ++j) {
        if (route.nvcn_rb()[j] <= 0) continue;
        vehicleTypes.push_back(ShownName(problem_->CBuses()[static_cast<size_t>(route.VC_r()[j])].get()));
        vehicleCounts.push_back(route.nvcn_rb()[j]);
      }
      AppendList(out, "CV_r", vehicleTypes, ",\n");
      AppendList(out, "nvc_rb", vehicleCounts, ",\n");
    }
    out += charging;
    // The departure order follows the charging list when it can be formed and named.
    if (route.OrderDepartures(nullptr, problem_->Tables(), reported.numbers, reported.busTypes, true)) {
      // The length is kept so that, if the order cannot be named, the ",\n" and any partial text
      // are cut back off.
      const size_t end = out.size();
      out += ",\n";
      if (!route.DepartureOrderText(out, problem_->Tables(), true)) out.resize(end);
    }
    out += "\n}";
    WriteFullBlock(file, out);
  }
  // The closing of R_X is appended to whatever WriteFullBlock left in out.
  out += "\n]";

  std::string stations;
  for (int j = 0; j < nodeStations_; ++j) {
    std::vector<std::string> types, links;
    std::vector<int32_t> counts;
    for (int c = 0; c < stationTypes_; ++c) {
      const int n = NewStations(j, c);
      if (n < 1) continue;
      types.push_back(ShownName(stationTypes[static_cast<size_t>(c)].get()));
      counts.push_back(n);
    }
    // A node station with no new station is left out, even when it is linked to transformers.
    if (types.empty()) continue;
    for (int t = 0; t < transformers_; ++t)
      if (Linked(j, t)) links.push_back(ShownName(problem_->Transformers()[static_cast<size_t>(t)].get()));
    // The first station starts with "\n" and the later ones with ",\n".
    stations += stations.empty() ? "\n" : ",\n";
    stations += '{';
    AppendKey(stations, "j");
    common::AppendJsonQuote(stations, ShownName(problem_->NodeStations()[static_cast<size_t>(j)].get()));
    stations += ',';
    AppendList(stations, "c", types, ",");
    AppendList(stations, "NC_jc", counts, "");
    if (!links.empty()) {
      stations += ",\n";
      AppendList(stations, "L_j", links, "");
    }
    stations += "}";
  }
  // The "S" field is left out entirely when no node station has a new station.
  if (!stations.empty()) {
    out += ",\n";
    AppendKey(out, "S");
    out += '[';
    out += stations;
    out += "\n]";
  }

  // Loads gives each transformer a linked flag and a demand. The demand is the transformer's used
  // power plus the power of the new stations linked to it.
  const TransformerLoads loads = Loads();
  std::string newTransformers, demands;
  for (int t = 0; t < transformers_; ++t) {
    const TTransformer& transformer = *problem_->Transformers()[static_cast<size_t>(t)];
    // The name is quoted once and used in both lists.
    const std::string name = common::JsonQuote(ShownName(&transformer));
    // A new transformer is listed only when some node station links to it.
    if (transformer.IsNew() && loads.linked[static_cast<size_t>(t)]) {
      if (!newTransformers.empty()) newTransformers += ",\n";
      newTransformers += name;
    }
    if (const float demand = loads.demand[static_cast<size_t>(t)]; demand > 0) {
      if (!demands.empty()) demands += ",\n";
      demands += '{';
      AppendKey(demands, "i");
      demands += name;
      demands += ", ";
      AppendNumberField(demands, "TP_i", static_cast<double>(demand), "}");
    }
  }
  // "T" and "TP" are always written, even when nothing qualifies for them.
  out += ",\n";
  AppendKey(out, "T");
  out += "[\n" + newTransformers + "\n]";
  out += ",\n";
  AppendKey(out, "TP");
  out += "[\n" + demands + "\n]\n";
  out += "}\n";
  // The remainder of out goes to the file in one write.
  std::fwrite(out.data(), 1, out.size(), file);
  std::fflush(file);
  return objectives[0];
}

}  // namespace fleetplan
