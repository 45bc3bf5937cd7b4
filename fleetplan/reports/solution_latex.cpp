// The paper rows of one plan: LaTeX table rows of its routes, costs, stations, vehicles and
// departure orders, each row closed by " \\ \hline".
#include <cmath>
#include <string>

#include "common/table/station.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/reports/report_text.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

// Items joined by ", ".
void AppendItem(std::string& list, const std::string& item) {
  // No separator goes before the first item: "a" then "b" gives "a, b".
  if (!list.empty()) list += ", ";
  list += item;
}

// A share of a bound in whole percent; a zero bound shows 0.
double Percent(float part, float bound) {
  // With a part of 150 and a bound of 1000 the result is 15. The zero test avoids dividing by
  // zero.
  return bound != 0 ? std::round(static_cast<double>(part) * 100.0 / static_cast<double>(bound)) : 0.0;
}

}  // namespace

std::string TSolution::PaperName(const common::TElem& elem) const {
  // Bit 4 of prn_sol selects full names. Unlike ShownName, an empty short name is used as it
  // stands.
  return (problem_->Settings().prn_sol & 4) != 0 ? elem.GetName() : elem.GetShortName();
}

// Route names are joined by the separator and the trailing one is removed. The function returns
// the text's length, which is 0 when there are no routes.
int TSolution::LatexRouteList(std::string& text, char separator) const {
  text.clear();
  for (const ReportedRoute& reported : ReportedRoutes()) {
    text += PaperName(reported.route);
    text += separator;
  }
  if (!text.empty()) text.pop_back();
  return static_cast<int>(text.size());
}

void TSolution::LatexCosts(std::FILE* file, char separator) const {
  if (!file) return;
  float objectives[3] = {0, 0, 0};
  CalcObjectives3(objectives);
  std::string row;
  LatexRouteList(row, separator);
  // Each objective is formatted with "%14.0f", trimmed, and appended after " & ".
  for (const float objective : objectives) row += " & " + TrimmedNumber("%14.0f", static_cast<double>(objective));
  row += kPaperRowEnd;
  std::fprintf(file, "%s\n\n", row.c_str());
  const ProblemParams& params = problem_->Params();
  // The capital cost is shown as a percentage of ucc and the operating cost as a percentage of
  // uoc. The '%' is passed as a char argument so the format does not read it as a conversion.
  std::fprintf(file, "Deviation: ucc=%g%c uoc=%g%c\n", Percent(objectives[1], params.ucc), '%',
               Percent(objectives[2], params.uoc), '%');
  std::fflush(file);
}

void TSolution::PrintLatex(std::FILE* file, char separator) {
  if (!file) return;
  // Report values must be set before the route and departure rows are formed.
  PrepareReport();
  std::string text = "\nSolution\n\n";
  LatexStations(text, separator);
  text += "\n";
  LatexRoutes(text);
  text += "\n";
  LatexDepartures(text);
  text += "\n";
  std::fputs(text.c_str(), file);
  std::fflush(file);
}

void TSolution::LatexStations(std::string& text, char separator) const {
  const auto& stationTypes = problem_->Stations();
  for (int j = 0; j < nodeStations_; ++j) {
    const TNodeStation& nodeStation = *problem_->NodeStations()[static_cast<size_t>(j)];
    std::string row = PaperName(nodeStation) + ". ";
    bool anyStation = false;
    for (int c = 0; c < stationTypes_; ++c) {
      // The position maps the station type to an index into the old counts. A negative position
      // means this node station has no old station of that type.
      const int32_t position = nodeStation.GetPositions()[static_cast<size_t>(c)];
      const int old = position >= 0 ? nodeStation.GetOldCounts()[static_cast<size_t>(position)] : 0;
      const int added = NewStations(j, c);
      // A type with neither old nor new stations at this node station is skipped.
      if (old + added <= 0) continue;
      if (anyStation) row += " & ";
      anyStation = true;
      // The type's name is shown only when there is more than one station type.
      if (stationTypes_ > 1) row += ShownName(stationTypes[static_cast<size_t>(c)].get()) + " & ";
      std::string counts;
      if (old > 0) counts += common::Sprintf("Old: %d%c", old, separator);
      if (added > 0) counts += common::Sprintf("%sNew: %d%c", old > 0 ? " " : "", added, separator);
      // Each count ends with the separator, and the last one is dropped here. Since old + added >
      // 0, at least one count was appended, so "Old: 2, New: 1," becomes "Old: 2, New: 1".
      counts.pop_back();
      row += counts;
    }
    if (!anyStation) continue;
    row += " & ";
    bool anyRoute = false;
    for (const ReportedRoute& reported : ReportedRoutes()) {
      const TRoute& route = reported.route;
      const size_t stops = static_cast<size_t>(route.GetStopCount());
      bool charges = false;
      // The search stops at the first pair of the route that charges at this node station.
      for (int k = reported.first; k < reported.first + reported.count && !charges; ++k)
        charges = route.ChargesAtNode(std::span<const int32_t>(TC_rb_).subspan(
                                          static_cast<size_t>(pairStop_[static_cast<size_t>(k)]), stops),
                                      &nodeStation);
      if (!charges) continue;
      anyRoute = true;
      row += PaperName(route);
      row += separator;
    }
    // The row is written only when some route charges here. The pop removes the trailing
    // separator.
    if (!anyRoute) continue;
    row.pop_back();
    text += row + kPaperRowEnd + "\n\n";
  }
}

void TSolution::LatexRoutes(std::string& text) const {
  const auto& buses = problem_->Buses();
  for (const ReportedRoute& reported : ReportedRoutes()) {
    const TRoute& route = reported.route;
    std::string old, added, vehicles;
    if (route.HasOld()) {
      for (int b = 0; b < route.GetBusCount(); ++b) {
        const int32_t count = route.nbo_rb()[static_cast<size_t>(b)];
        if (count > 0)
          AppendItem(old, common::Sprintf("%s - %d",
                                          buses[static_cast<size_t>(route.B_r()[static_cast<size_t>(b)])]->GetShortName().c_str(),
                                          count));
      }
    }
    for (size_t k = 0; k < reported.numbers.size(); ++k) {
      const float x = reported.numbers[k];
      if (x > 0)
        AppendItem(added, common::Sprintf("%s - %g", buses[static_cast<size_t>(reported.busTypes[k])]->GetShortName().c_str(),
                                          static_cast<double>(x)));
    }
    for (size_t v = 0; v < route.VC_r().size() && v < route.nvcn_rb().size(); ++v) {
      if (route.nvcn_rb()[v] > 0)
        AppendItem(vehicles, common::Sprintf("%s - %d",
                                             ShownName(problem_->CBuses()[static_cast<size_t>(route.VC_r()[v])].get()).c_str(),
                                             route.nvcn_rb()[v]));
    }
    // Empty lists leave their columns empty, for example "R1 &  & A - 2 & ".
    text += PaperName(route) + " & " + old + " & " + added + " & " + vehicles + kPaperRowEnd + "\n\n";
  }
}

void TSolution::LatexDepartures(std::string& text) const {
  for (const ReportedRoute& reported : ReportedRoutes()) {
    TRoute& route = reported.route;
    std::string order;
    // When no order can be formed, the row shows "()".
    if (route.OrderDepartures(nullptr, problem_->Tables(), reported.numbers, reported.busTypes, false))
      route.DepartureOrderText(order, problem_->Tables(), false);
    text += PaperName(route) + " & (" + order + ")" + kPaperRowEnd + "\n";
  }
}

}  // namespace fleetplan
