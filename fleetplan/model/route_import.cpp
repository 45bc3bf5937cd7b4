// Reading one route's records: "routes.txt"/"routesi.txt", its "eroutes.txt" indicators and
// its "croutes.txt" old charging stations.
#include <cmath>

#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "common/table/text_table.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "common/table/name_checks.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"
#include "fleetplan/tables/table_descriptors.h"

namespace fleetplan {

using common::Sprintf;

namespace {

// Values that the planner divides by: only a positive number is accepted.
int CheckPositive(common::TableReadContext& context, std::span<const float> values, std::string* out) {
  for (float v : values) {
    if (v > 0 && std::isfinite(v)) continue;
    std::string text = Sprintf("Value <%g> is not greater than <0>\n", v);
    return context.FormDataError(common::kBelowMinimum, -1, -1, nullptr, &text, out);
  }
  return 0;
}

}  // namespace

int TRoute::Import(common::TableReadContext& context, const FleetTables& tables, int /*index*/,
                   std::string* out, const common::NameIndexes& names) {
  // Without any e-bus type, the names in the e-bus row of the route could not be resolved, so the
  // route is refused before anything is read.
  if (tables.BusCount() <= 0) {
    if (out) *out = "There are no e-buses for the routes";
    return kRouteNoBusTypes;
  }
  std::string fullName, shortName;
  float w = 0, ut = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &w, &ut};
  // The header row fills fullName, shortName, w and ut in that order; which scalar types it
  // expects depends on form_ind.
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kRoutes, tables.params.form_ind), targets, out); rc != 0)
    return rc;
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  // Only a negative result stops the import; any other value lets it go on.
  int rc = context.CheckDuplicate(names, fullName, shortName, "routes", out);
  if (rc < 0) return rc;
  // The headway divides the traffic of the validity test and of the plans.
  const float headway[] = {ut};
  rc = CheckPositive(context, headway, out);
  if (rc < 0) return rc;
  // The names are moved into the route only after the duplicate and headway checks pass; the local
  // strings are not used after this.
  MoveNames(std::move(fullName), std::move(shortName));
  w_r_ = w;
  ut_r_ = ut;

  rc = ImportStops(context, tables, out);
  if (rc < 0) return rc;
  // Stop 0 must be a depot: CheckChargingChain counts a route as runnable only when the first
  // charging stop is index 0.
  if (!StartsAtDepot()) {
    std::string text = Sprintf("Route <%s> does not start at a depot: <%s>",
                               GetShortName().c_str(), stops_[0]->GetShortName().c_str());
    return context.FormDataError(kRouteNotFromDepot, -1, -1, nullptr, &text, out);
  }

  const int n = GetStopCount();
  distances_.clear();
  // With form_ind 1 the distances (and later the reaches in dm_rb_) are read, so indicators can be
  // formed; otherwise distances_ stays empty when it is handed to FinishBuses.
  if (tables.params.form_ind == 1) {
    context.ReadRow(line, status, true, out);
    if (line.empty()) return status;
    const int count = common::CountFields(line, separator);
    // There must be exactly one distance per stop; the first one is the leg from the depot, which
    // FormDriveIndicators keeps apart as the depot's share of the total.
    if (count != n) {
      context.FormDataError(common::kBadData, count, n, nullptr, nullptr, out);
      return common::kTooMuchData;
    }
    distances_.assign(static_cast<size_t>(n), 0.0f);
    // ReadFloatMas can return fewer than n when a field is not a number, even if the count of
    // fields matched.
    const int read = common::ReadFloatMas(line, n, distances_, separator);
    if (read != n) {
      context.FormDataError(common::kBadData, read, n, nullptr, nullptr, out);
      return common::kTooMuchData;
    }
    // Distances may be zero, unlike the headway and the cycle durations, which are divided by.
    rc = context.CheckNotNegative(distances_, out);
    if (rc < 0) return rc;
  }

  // The e-bus rows come after the distances because ReadBusRows passes distances_ to FinishBuses;
  // the conventional vehicles are read last.
  rc = ReadBusRows(context, tables, out);
  if (rc < 0) return rc;
  return ReadVehicleRows(context, tables, out);
}

// stops_ is cleared first, so a failed read leaves the route with no stops.
int TRoute::ImportStops(common::TableReadContext& context, const FleetTables& tables,
                        std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  stops_.clear();
  int status = 0;
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;
  const TGraph* graph = tables.graph.get();
  if (!graph) {
    if (out) *out = "There is no graph for the stops of the routes";
    return common::kNotFound;
  }
  // The depot, terminal 1 and the name closing the cycle at least.
  const int fields = common::CountFields(line, separator);
  if (fields < 3) {
    context.FormDataError(common::kBadData, fields, 3, nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  // The name closing the cycle is not a stop of its own: a row of 4 names gives 3 stops.
  const int n = fields - 1;
  std::vector<int32_t> positions;
  const int rc = context.NamesToPositions(line, graph->Nodes(), graph->ShortNames(), n, separator,
                                          positions, " in set of stops", false, out);
  // A positive result from the name lookup is reported as kNotFound.
  if (rc != 0) return rc < 0 ? rc : common::kNotFound;
  stops_.reserve(positions.size());
  for (int32_t p : positions) stops_.push_back(graph->Node(p));
  // readStopCount_ keeps the number of stops as read, apart from stops_.
  readStopCount_ = n;
  return 0;
}

int TRoute::ReadBusRows(common::TableReadContext& context, const FleetTables& tables,
                        std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;
  // Each field of this row names one e-bus type; the count a fixes the length of every following
  // per-type row.
  const int a = common::CountFields(line, separator);
  if (a < 1) {
    context.FormDataError(common::kBadData, a, 1, nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  std::vector<int32_t> positions;
  int rc = context.NamesToPositions(line, tables.buses, tables.busNames.shortNames, a, separator,
                                    positions, " in set of e-buses", false, out);
  if (rc != 0) return rc < 0 ? rc : common::kNotFound;
  const int64_t n = GetStopCount();
  // The product is the size of indicators_, one n×n matrix per type; n is 64-bit so the product
  // does not overflow int. With 10 types and 100 stops it is 100000 entries.
  if (a * n * n > kMaxIndicatorEntries) {
    std::string text = Sprintf("Route <%s> has too many stops (%lld) for %d e-buses",
                               GetShortName().c_str(), static_cast<long long>(n), a);
    return context.FormDataError(common::kTooMuchData, -1, -1, nullptr, &text, out);
  }
  // B_r_ is replaced only after the size check; SetArrays follows while the per-type rows are
  // still unread.
  B_r_ = std::move(positions);
  SetArrays();

  // Each row of values holds one value per e-bus type of row 4.
  const auto lengthOfRow = [&] { return context.CheckRowLength(line, separator, B_r_.size(), out); };
  context.ReadIntRow(line, nbo_rb_, status, separator, 0, 100, nullptr, nullptr, out);
  if (status < 0) return status;
  if ((rc = lengthOfRow()) < 0) return rc;
  // dm_rb_ is the reach that FormDriveIndicators compares the summed distances with, so it is read
  // only when the indicators are formed here.
  if (tables.params.form_ind == 1) {
    context.ReadFloatRow(line, dm_rb_, status, separator, 0, 0, nullptr, nullptr, out);
    if (status < 0) return status;
    if ((rc = lengthOfRow()) < 0) return rc;
  }
  context.ReadFloatRow(line, ce_rb_, status, separator, 0, 0, nullptr, nullptr, out);
  if (status < 0) return status;
  if ((rc = lengthOfRow()) < 0) return rc;
  context.ReadFloatRow(line, d_rb_, status, separator, 0, 0, nullptr, nullptr, out);
  if (status < 0) return status;
  if ((rc = lengthOfRow()) < 0) return rc;
  // A cycle's duration divides the e-buses' share of the traffic.
  rc = CheckPositive(context, d_rb_, out);
  if (rc < 0) return rc;
  context.ReadFloatRow(line, do_rb_, status, separator, 0, 0, nullptr, nullptr, out);
  if (status < 0) return status;
  if ((rc = lengthOfRow()) < 0) return rc;

  rc = FinishBuses(tables, distances_);
  // kRouteOldWithoutDuration gets a fixed message of its own; any other negative code of
  // FinishBuses is reported as missing drive indicators.
  if (rc == kRouteOldWithoutDuration) {
    std::string text = "Value <0> is not greater than <0>\n";
    return context.FormDataError(rc, -1, -1, nullptr, &text, out);
  }
  if (rc < 0) {
    std::string text = Sprintf("No drive indicators for route <%s>", GetShortName().c_str());
    return context.FormDataError(rc, -1, -1, nullptr, &text, out);
  }
  return 0;
}

int TRoute::ReadVehicleRows(common::TableReadContext& context, const FleetTables& tables,
                            std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;
  const int c = common::CountFields(line, separator);
  if (c < 1) {
    context.FormDataError(common::kBadData, c, 1, nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  // VC_r_ is filled with -1 and "-1" marks an empty name for the lookup, so any entry still -1
  // afterwards is an empty field and ends the import with kRouteEmptyVehicle.
  VC_r_.assign(static_cast<size_t>(c), -1);
  int count = 0;
  const int rc = context.NamesToIndices(line, tables.cbuses, VC_r_.data(), nullptr, c,
                                        separator, count, "-1", out,
                                        " in set of conventional buses", nullptr);
  if (rc != 0) return rc < 0 ? rc : common::kNotFound;
  for (int i = 0; i < c; ++i) {
    if (VC_r_[static_cast<size_t>(i)] < 0) {
      context.EmptyEntryError(i, " in set of conventional buses", out);
      return kRouteEmptyVehicle;
    }
  }

  nvc_rb_.assign(static_cast<size_t>(c), 0);
  context.ReadIntRow(line, nvc_rb_, status, separator, 0, 100, nullptr, nullptr, out);
  if (status < 0) return status;
  if (const int length = context.CheckRowLength(line, separator, VC_r_.size(), out); length < 0) {
    return length;
  }
  // Every listed conventional vehicle type must run at least one vehicle; zero is refused although
  // the row accepts it.
  for (int32_t v : nvc_rb_) {
    if (v <= 0) {
      std::string text = Sprintf("Value <%d> is less than <1>\n", v);
      return context.FormDataError(kRouteNoVehicles, -1, -1, nullptr, &text, out);
    }
  }
  doc_rb_.assign(static_cast<size_t>(c), 0.0f);
  context.ReadFloatRow(line, doc_rb_, status, separator, 0, 0, nullptr, nullptr, out);
  if (status < 0) return status;
  if (const int length = context.CheckRowLength(line, separator, VC_r_.size(), out); length < 0) {
    return length;
  }
  // Written as !(v > 0) so that NaN is refused along with zero and negatives.
  for (float v : doc_rb_) {
    if (!(v > 0)) {
      std::string text = Sprintf("Value <%g> is not greater than <0>\n", v);
      return context.FormDataError(kRouteVehicleWithoutDuration, -1, -1, nullptr, &text, out);
    }
  }
  return FinishVehicles(context, tables, out);
}

// Reads one row of n×n characters per e-bus type straight into that type's slice of indicators_;
// stops_ and B_r_ must already hold the route, so Import runs first. With 3 stops each row has 9
// entries.
int TRoute::ImportERoute(common::TableReadContext& context, const FleetTables& tables,
                         std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  const size_t n = stops_.size();
  const size_t a = B_r_.size();
  indicators_.resize(a * n * n, '0');
  for (size_t i = 0; i < a; ++i) {
    int status = 0;
    context.ReadCharRow(line, e_rb(static_cast<int>(i)), status, separator, out);
    if (status < 0) return status;
    if (line.empty()) {
      context.FormDataError(common::kNoLine, -1, -1, nullptr, nullptr, out);
      return common::kNoLine;
    }
    if (const int rc = context.CheckRowLength(line, separator, n * n, out); rc < 0) return rc;
  }
  // The route counts as valid once all rows are read; the result of the feasibility check is only
  // stored in feas_rb_ and feasibleCount_.
  valid_ = true;
  CheckDriveFeasibility(tables);  // a route no type can run is no error here
  return 0;
}

int TRoute::ImportStations(common::TableReadContext& context, const FleetTables& tables,
                           std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  const size_t n = stops_.size();
  // One row of n entries per old type, filled with -1 so that a stop without a charging station
  // keeps -1.
  oldStations_.assign(static_cast<size_t>(oldTypes_) * n, -1);
  for (int t = 0; t < oldTypes_; ++t) {
    int status = 0;
    context.ReadRow(line, status, true, out);
    if (line.empty()) return status;
    std::vector<int32_t> positions;
    const int rc = context.NamesToPositions(line, tables.Stations(), *tables.stationNames,
                                            static_cast<int>(n), separator, positions,
                                            " in set of charging stations", true, out);
    if (rc != 0) return rc < 0 ? rc : common::kNotFound;
    if (const int length = context.CheckRowLength(line, separator, n, out); length < 0) return length;
    // Row t starts at offset t·n: with 4 stops, row 2 starts at entry 8.
    std::copy(positions.begin(), positions.end(), oldStations_.begin() + static_cast<long>(t * n));
  }
  oldStationsRead_ = true;
  return CheckOldStations(context, tables, out);
}

// Row t belongs to the t-th type of B_r_ with nbo_rb_ above zero, counted in order. With nbo_rb_ =
// {0, 2, 1}, row 0 is checked against type 1 and row 1 against type 2.
int TRoute::CheckOldStations(common::TableReadContext& context, const FleetTables& tables,
                             std::string* out) const {
  const size_t n = stops_.size();
  int t = 0;
  for (size_t i = 0; i < B_r_.size(); ++i) {
    if (nbo_rb_[i] <= 0) continue;
    const TBus& bus = *tables.buses[static_cast<size_t>(B_r_[i])];
    const std::span<const int32_t> row = GetOldStationRow(t++);
    for (size_t j = 0; j < n && j < row.size(); ++j) {
      const int32_t type = row[j];
      // A stop with -1 has no old charging station and is not checked.
      if (type < 0) continue;
      const std::string& typeName = tables.Stations()[static_cast<size_t>(type)]->GetShortName();
      const TNode* stop = stops_[j];
      const TNodeStation* station = stop ? stop->GetNodeStation() : nullptr;
      std::string text;
      int code = 0;
      // The checks run in order: the stop needs a node station, the station type must be allowed
      // there (its position there is not -1), and the e-bus type must be able to use it (its
      // position for the bus is not -1).
      if (!station) {
        text = Sprintf("Stop <%s> has no node station for charging station <%s>",
                       stop ? stop->GetShortName().c_str() : "", typeName.c_str());
        code = kOldStationWithoutNodeStation;
      } else if (static_cast<size_t>(type) >= station->GetPositions().size() ||
                 station->GetPositions()[static_cast<size_t>(type)] == -1) {
        text = Sprintf("Charging station <%s> is not allowed at node station <%s> of stop <%s>",
                       typeName.c_str(), station->GetShortName().c_str(),
                       stop->GetShortName().c_str());
        code = kOldStationNotAllowed;
      } else if (static_cast<size_t>(type) >= bus.GetPositions().size() ||
                 bus.GetPositions()[static_cast<size_t>(type)] == -1) {
        text = Sprintf("Charging station <%s> is not usable by e-bus <%s>", typeName.c_str(),
                       bus.GetShortName().c_str());
        code = kOldStationNotUsable;
      }
      // The first failing stop ends the check with its code; later stops and rows are not looked
      // at.
      if (code != 0) return context.FormDataError(code, -1, -1, nullptr, &text, out);
    }
  }
  return 0;
}

}  // namespace fleetplan
