// The order in which a route's vehicles depart: the plan's e-buses, the old e-buses and the
// conventional vehicles still operated, spread evenly over the slots.
#include <cmath>
#include <utility>

#include "common/schedule/departure_output.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

bool TRoute::OrderDepartures(std::FILE* file, const FleetTables& tables,
                             std::span<const float> counts, std::span<const int32_t> types,
                             bool json) {
  const size_t a = B_r_.size();
  const size_t c = VC_r_.size();
  std::vector<int> groupCounts(a + c, 0);
  for (size_t i = 0; i < a; ++i) {
    int planned = 0;
    for (size_t k = 0; k < counts.size() && k < types.size(); ++k) {
      if (types[k] != B_r_[i]) continue;
      const float count = counts[k];
      if (std::isfinite(count) && count > 0 && count < 1e9f) planned = static_cast<int>(count);
      break;
    }
    groupCounts[i] = planned + nbo_rb_[i];
  }
  for (size_t j = 0; j < c; ++j) groupCounts[a + j] = j < nvcn_rb_.size() ? nvcn_rb_[j] : 0;

  // Only the groups with departures take part; each keeps its group number.
  std::vector<int> taking, groups;
  for (size_t g = 0; g < groupCounts.size(); ++g) {
    if (groupCounts[g] <= 0) continue;
    taking.push_back(groupCounts[g]);
    groups.push_back(static_cast<int>(g));
  }
  // The text and JSON reports of a plan ask for the same order in turn: it is spread once.
  if (!spreadKept_ || taking != spreadCounts_ || groups != spreadGroups_) {
    departures_.clear();
    spreadOk_ = common::SpreadDepartures(departures_, taking, groups);
    spreadCounts_ = std::move(taking);
    spreadGroups_ = std::move(groups);
    spreadKept_ = true;
  }
  const bool spread = spreadOk_;
  if (spread && file) {
    if (!json) std::fputs("\nThe order of depatures\n", file);
    PrintDepartureOrder(file, tables, json);
  }
  return spread;
}

bool TRoute::PrintDepartureOrder(std::FILE* file, const FleetTables& tables, bool json) const {
  if (!file) return false;
  std::string text;
  if (!DepartureOrderText(text, tables, json)) return false;
  text += '\n';
  return std::fputs(text.c_str(), file) >= 0;
}

bool TRoute::DepartureOrderText(std::string& text, const FleetTables& tables, bool json) const {
  const size_t a = B_r_.size();
  std::vector<std::string> names;
  names.reserve(a + VC_r_.size());
  for (size_t i = 0; i < a; ++i) names.push_back(BusName(tables, static_cast<int>(i)));
  for (size_t j = 0; j < VC_r_.size(); ++j) {
    names.push_back(VehicleName(tables, static_cast<int>(j), false));
  }
  // A group without a type has no name: the order is not written.
  for (const common::DepartureSlot& slot : departures_) {
    if (slot.group < 0 || static_cast<size_t>(slot.group) >= names.size() ||
        names[static_cast<size_t>(slot.group)].empty()) {
      return false;
    }
  }
  return common::PrintDepartures(text, ',', departures_, names, json);
}

bool TRoute::AssignSlots(float a, std::span<const int> counts, std::span<const int> groupIds) {
  spreadKept_ = false;
  return common::AssignSlots(a, departures_, counts, groupIds);
}

}  // namespace fleetplan
