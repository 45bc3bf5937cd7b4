// A route's records as the values of its table rows. A repeated route is written as it
// was read, so that reading the table back repeats it once, not twice.
#include <algorithm>

#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"
#include "common/table/table_writer.h"

namespace fleetplan {

namespace {

// A null node gives an empty name, so a missing stop still fills its cell.
std::string ShortNameOf(const TNode* node) { return node ? node->GetShortName() : std::string(); }

}  // namespace

// Empty when the position lies outside B_r_ or the stored index lies outside the bus table; e.g.
// B_r_ = {2, 7} with 5 bus types gives "" for position 1.
std::string TRoute::BusName(const FleetTables& tables, int position) const {
  if (position < 0 || static_cast<size_t>(position) >= B_r_.size()) return {};
  const int32_t bus = B_r_[static_cast<size_t>(position)];
  if (bus < 0 || bus >= tables.BusCount()) return {};
  return tables.buses[static_cast<size_t>(bus)]->GetShortName();
}

// Uses the full name when fullNames is set or the short name is empty; an unknown position or type
// gives "".
std::string TRoute::VehicleName(const FleetTables& tables, int position, bool fullNames) const {
  if (position < 0 || static_cast<size_t>(position) >= VC_r_.size()) return {};
  const int32_t type = VC_r_[static_cast<size_t>(position)];
  if (type < 0 || static_cast<size_t>(type) >= tables.cbuses.size()) return {};
  const TCBus& bus = *tables.cbuses[static_cast<size_t>(type)];
  return fullNames || bus.GetShortName().empty() ? bus.GetName() : bus.GetShortName();
}

// Fields are written in a fixed order. It returns kRouteNoBusBlock or kRouteNoVehicleBlock as soon
// as a block is absent, leaving the record with what was written so far, and 0 otherwise. Distance
// columns appear only when form_ind is 1.
int TRoute::ToRecord(const FleetTables& tables, common::TableRecord& record) const {
  const bool distances = tables.params.form_ind == 1;
  // Only the stops as read are written: with 5 read stops and 2 added cycles stops_ holds 13, but
  // n is 5.
  const size_t n = std::min(static_cast<size_t>(readStopCount_), stops_.size());
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(w_r_);
  record.Add(ut_r_);
  // The cycle closes at terminal 1.
  std::vector<std::string> stops;
  for (size_t j = 0; j < n; ++j) stops.push_back(ShortNameOf(stops_[j]));
  // Repeats stops_[1] to close the cycle; with fewer than two stops an empty name takes its place.
  stops.push_back(stops_.size() > 1 ? ShortNameOf(stops_[1]) : std::string());
  record.AddNames(std::move(stops));
  if (distances) record.AddArray(std::span<const float>(distances_).first(std::min(n, distances_.size())));
  if (!busBlock_) return kRouteNoBusBlock;
  std::vector<std::string> buses;
  // One name per B_r_ entry, with "" for an unknown index, so the columns stay aligned with the
  // arrays that follow.
  for (size_t i = 0; i < B_r_.size(); ++i) buses.push_back(BusName(tables, static_cast<int>(i)));
  record.AddNames(std::move(buses));
  record.AddArray(std::span<const int32_t>(nbo_rb_));
  if (distances) record.AddArray(std::span<const float>(dm_rb_));
  for (const std::vector<float>* row : {&ce_rb_, &d_rb_, &do_rb_}) record.AddArray(std::span<const float>(*row));
  if (!vehicleBlock_) return kRouteNoVehicleBlock;
  std::vector<std::string> vehicles;
  for (size_t i = 0; i < VC_r_.size(); ++i) {
    const int32_t type = VC_r_[i];
    vehicles.push_back(type >= 0 && static_cast<size_t>(type) < tables.cbuses.size()
                           ? tables.cbuses[static_cast<size_t>(type)]->GetShortName()
                           : std::string());
  }
  record.AddNames(std::move(vehicles));
  record.AddArray(std::span<const int32_t>(nvc_rb_));
  record.AddArray(std::span<const float>(doc_rb_));
  return 0;
}

int TRoute::ERouteToRecord(common::TableRecord& record) const {
  // The matrices as read: a repeated route keeps them beside its tiled or computed ones.
  const size_t n = static_cast<size_t>(readStopCount_);
  // A repeated route writes its first-cycle copy, which is n*n characters per bus like the read
  // matrices.
  const std::vector<char>& matrices = repeated_ ? readIndicators_ : indicators_;
  const size_t a = B_r_.size();
  // Checked before anything is written; e.g. 2 buses and n = 4 need 32 characters.
  if (matrices.size() < a * n * n) return kRouteNoBusBlock;
  record.Add(GetShortName());
  // Bus i owns the block starting at i*n*n.
  for (size_t i = 0; i < a; ++i) record.AddArray(std::span<const char>(matrices.data() + i * n * n, n * n));
  return 0;
}

void TRoute::StationsToRecord(const FleetTables& tables, common::TableRecord& record) const {
  record.Add(GetShortName());
  // One row of names per old type; unknown station indices become "".
  for (int t = 0; t < oldTypes_; ++t) {
    std::vector<std::string> names;
    for (int32_t type : GetOldStationRow(t)) {
      names.push_back(type >= 0 && type < tables.StationCount()
                          ? tables.Stations()[static_cast<size_t>(type)]->GetShortName()
                          : std::string());
    }
    // Pads with "" or cuts so that each row has one cell per entry of stops_.
    names.resize(stops_.size());
    record.AddNames(std::move(names));
  }
}

}  // namespace fleetplan
