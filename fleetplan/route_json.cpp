// Writing a route's records as text rows or JSON objects. A repeated route is written as it
// was read, so that reading the table back repeats it once, not twice.
#include <algorithm>

#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/bus.h"
#include "fleetplan/graph.h"
#include "fleetplan/problem.h"
#include "fleetplan/route.h"
#include "fleetplan/table_writer.h"

namespace fleetplan {

namespace {

std::string ShortNameOf(const TNode* node) { return node ? node->GetShortName() : std::string(); }

// Empty names become "-1", so that a written row reads back aligned.
std::vector<std::string> Filled(std::vector<std::string> names) {
  for (auto& name : names) {
    if (name.empty()) name = "-1";
  }
  return names;
}

}  // namespace

// Gives the short name of the e-bus that B_r_ holds at `position`. It returns an empty name when
// `position` is outside B_r_, or when the stored index is negative or not below
// problem.BusCount(). TextRows drops such empty names, while ToJson keeps them as "-1".
std::string TRoute::BusName(const TProblem& problem, int position) const {
  if (position < 0 || static_cast<size_t>(position) >= B_r_.size()) return {};
  const int32_t bus = B_r_[static_cast<size_t>(position)];
  if (bus < 0 || bus >= problem.BusCount()) return {};
  return problem.Buses()[static_cast<size_t>(bus)]->GetShortName();
}

// Looks up the entry of VC_r_ in problem.CBuses() with the same bounds checks as BusName. It falls
// back to the full name when `fullNames` is set or when the short name is empty.
std::string TRoute::VehicleName(const TProblem& problem, int position, bool fullNames) const {
  if (position < 0 || static_cast<size_t>(position) >= VC_r_.size()) return {};
  const int32_t type = VC_r_[static_cast<size_t>(position)];
  if (type < 0 || static_cast<size_t>(type) >= problem.CBuses().size()) return {};
  const TCBus& bus = *problem.CBuses()[static_cast<size_t>(type)];
  return fullNames || bus.GetShortName().empty() ? bus.GetName() : bus.GetShortName();
}

// Builds the text form in this order: a header of the name, the short name, w_r_ and ut_r_; the
// stops; the distances; the bus block; the vehicle block. `result` is 0 or kRouteNoBusBlock.
// kRouteNoVehicleBlock overrides it and ends the output early.
std::string TRoute::TextRows(const TProblem& problem, char separator, int& result) const {
  result = 0;
  // When form_ind is 1, both the distances row and the dm_rb_ row are written.
  const bool distances = problem.Params().form_ind == 1;
  // Uses the stop count as read, not stops_.size(). The loop below also stops at stops_.size(), so
  // the smaller of the two wins.
  const size_t n = static_cast<size_t>(readStopCount_);
  std::string rows = GetName();
  rows += separator;
  rows += GetShortName();
  rows += separator;
  common::AppendShortest(rows, w_r_);
  rows += separator;
  common::AppendShortest(rows, ut_r_);
  rows += '\n';

  // The cycle closes at terminal 1.
  for (size_t j = 0; j < n && j < stops_.size(); ++j) {
    rows += ShortNameOf(stops_[j]);
    rows += separator;
  }
  // With fewer than two stops there is no terminal 1, so "-1" closes the row.
  rows += stops_.size() > 1 ? ShortNameOf(stops_[1]) : std::string("-1");
  rows += '\n';
  if (distances) {
    // Writes only the first n distances, or fewer when distances_ is shorter.
    rows += JoinNumbers(std::span<const float>(distances_).first(std::min(n, distances_.size())),
                       separator);
    rows += '\n';
  }

  // Without a bus block none of its six rows is written. The vehicle block is still tried.
  if (busBlock_) {
    std::vector<std::string> names;
    for (size_t i = 0; i < B_r_.size(); ++i) {
      std::string name = BusName(problem, static_cast<int>(i));
      // Positions whose BusName is empty are left out of the row. When no name remains, a single
      // "-1" stands for the whole row.
      if (!name.empty()) names.push_back(std::move(name));
    }
    rows += names.empty() ? std::string("-1") : JoinNames(names, separator);
    rows += '\n';
    // These rows come in the same order as the arrays of ToJson: nbo, dm (only with distances),
    // ce, d, do.
    rows += JoinNumbers(nbo_rb_, separator) + '\n';
    if (distances) rows += JoinNumbers(dm_rb_, separator) + '\n';
    rows += JoinNumbers(ce_rb_, separator) + '\n';
    rows += JoinNumbers(d_rb_, separator) + '\n';
    rows += JoinNumbers(do_rb_, separator) + '\n';
  } else {
    result = kRouteNoBusBlock;
  }

  // A missing vehicle block replaces any kRouteNoBusBlock code and returns the rows built so far.
  if (!vehicleBlock_) {
    result = kRouteNoVehicleBlock;
    return rows;
  }
  std::vector<std::string> vehicles;
  // Unlike the bus row, an invalid type keeps its place as an empty field, so the row has one
  // field per VC_r_ entry.
  for (size_t i = 0; i < VC_r_.size(); ++i) {
    const int32_t type = VC_r_[i];
    vehicles.push_back(type >= 0 && static_cast<size_t>(type) < problem.CBuses().size()
                           ? problem.CBuses()[static_cast<size_t>(type)]->GetShortName()
                           : std::string());
  }
  rows += JoinNames(vehicles, separator) + '\n';
  rows += JoinNumbers(nvc_rb_, separator) + '\n';
  rows += JoinNumbers(doc_rb_, separator) + '\n';
  return rows;
}

// A null file gives kJsonNoFile. `form` 0 writes the text rows and returns TextRows' code. Any
// other form writes one JSON object and returns the writer's code.
int TRoute::ToJson(const TProblem& problem, std::FILE* file, char separator, int form) const {
  if (!file) return common::kJsonNoFile;
  if (form == 0) {
    int result = 0;
    const std::string rows = TextRows(problem, separator, result);
    std::fputs(rows.c_str(), file);
    return result;
  }

  const bool distances = problem.Params().form_ind == 1;
  // Here n is clipped to stops_.size() directly, so `read` and `stops` both use the smaller count.
  const size_t n = std::min(static_cast<size_t>(readStopCount_), stops_.size());
  std::vector<std::string> stops;
  for (size_t j = 0; j < n; ++j) stops.push_back(ShortNameOf(stops_[j]));
  // The closing stop is added as in TextRows, so s_r has n + 1 entries. With fewer than two stops
  // the entry is empty and becomes "-1".
  stops.push_back(stops_.size() > 1 ? ShortNameOf(stops_[1]) : std::string());
  stops = Filled(std::move(stops));
  std::vector<std::string> buses;
  // Every B_r_ position keeps an entry here; an invalid one is written as "-1".
  for (size_t i = 0; i < B_r_.size(); ++i) buses.push_back(BusName(problem, static_cast<int>(i)));
  buses = Filled(std::move(buses));
  std::vector<std::string> vehicles;
  for (size_t i = 0; i < VC_r_.size(); ++i) {
    const int32_t type = VC_r_[i];
    vehicles.push_back(type >= 0 && static_cast<size_t>(type) < problem.CBuses().size()
                           ? problem.CBuses()[static_cast<size_t>(type)]->GetShortName()
                           : std::string());
  }
  vehicles = Filled(std::move(vehicles));
  const std::span<const float> read =
      std::span<const float>(distances_).first(std::min(n, distances_.size()));

  // l_r and dm_rb are present only when form_ind is 1. The other arrays follow the text row order.
  std::vector<common::JsonArrayField> arrays;
  arrays.emplace_back("s_r", std::span<const std::string>(stops));
  if (distances) arrays.emplace_back("l_r", read);
  arrays.emplace_back("B_r", std::span<const std::string>(buses));
  arrays.emplace_back("nbo_rb", std::span<const int32_t>(nbo_rb_));
  if (distances) arrays.emplace_back("dm_rb", std::span<const float>(dm_rb_));
  arrays.emplace_back("ce_rb", std::span<const float>(ce_rb_));
  arrays.emplace_back("d_rb", std::span<const float>(d_rb_));
  arrays.emplace_back("do_rb", std::span<const float>(do_rb_));
  arrays.emplace_back("VC_r", std::span<const std::string>(vehicles));
  arrays.emplace_back("nvc_rb", std::span<const int32_t>(nvc_rb_));
  arrays.emplace_back("doc_rb", std::span<const float>(doc_rb_));
  return common::WriteJsonObject(
      file, {{"fn_r", GetName()}, {"sn_r", GetShortName()}, {"w_r", w_r_}, {"ut_r", ut_r_}},
      arrays);
}

// Writes a matrices as n × n characters each, stored one after another: matrix i starts at i·n·n.
// For example, n = 3 and a = 2 need 18 characters, and the second matrix starts at 9.
int TRoute::ERouteToJson(std::FILE* file, char separator, int form) const {
  if (!file) return common::kJsonNoFile;
  // The matrices as read: a repeated route keeps them beside its tiled or computed ones.
  const size_t n = static_cast<size_t>(readStopCount_);
  const std::vector<char>& matrices = repeated_ ? readIndicators_ : indicators_;
  const size_t a = B_r_.size();
  // A store too short for a matrices writes nothing and returns kRouteNoBusBlock. When n or a is
  // 0, the check passes.
  if (matrices.size() < a * n * n) return kRouteNoBusBlock;
  if (form == 0) {
    std::string rows = GetShortName() + '\n';
    for (size_t i = 0; i < a; ++i) {
      const char* e = matrices.data() + i * n * n;
      for (size_t k = 0; k < n * n; ++k) {
        if (k > 0) rows += separator;
        // Each character is written as it stands, one field per cell.
        rows += e[k];
      }
      rows += '\n';
    }
    std::fputs(rows.c_str(), file);
    return 0;
  }
  std::vector<std::string> keys;
  // The keys are one-based: e_rb_1 up to e_rb_a.
  for (size_t i = 0; i < a; ++i) keys.push_back(common::Sprintf("e_rb_%d", static_cast<int>(i + 1)));
  std::vector<common::JsonArrayField> arrays;
  for (size_t i = 0; i < a; ++i) {
    arrays.emplace_back(keys[i], std::span<const char>(matrices.data() + i * n * n, n * n));
  }
  return common::WriteJsonObject(file, {{"sn_r", GetShortName()}}, arrays);
}

// Builds one row per old type t in [0, oldTypes_). Each station index is mapped to its short name;
// an index outside the station table becomes "-1".
int TRoute::StationsToJson(const TProblem& problem, std::FILE* file, char separator,
                           int form) const {
  if (!file) return common::kJsonNoFile;
  const size_t n = stops_.size();
  std::vector<std::vector<std::string>> rows;
  for (int t = 0; t < oldTypes_; ++t) {
    std::vector<std::string> names;
    for (int32_t type : GetOldStationRow(t)) {
      names.push_back(type >= 0 && type < problem.StationCount()
                          ? problem.Stations()[static_cast<size_t>(type)]->GetShortName()
                          : std::string());
    }
    // Cuts or pads each row to stops_.size(); padded places become "-1".
    names.resize(n);
    rows.push_back(Filled(std::move(names)));
  }
  if (form == 0) {
    std::string text = GetShortName() + '\n';
    for (const auto& names : rows) text += JoinNames(names, separator) + '\n';
    std::fputs(text.c_str(), file);
    return 0;
  }
  std::vector<std::string> keys;
  for (size_t t = 0; t < rows.size(); ++t) {
    // A single row gets the key "c_r". Several rows get c_r_1, c_r_2, and so on. With oldTypes_ 0
    // the object has only sn_r.
    keys.push_back(rows.size() == 1 ? std::string("c_r")
                                    : common::Sprintf("c_r_%d", static_cast<int>(t + 1)));
  }
  std::vector<common::JsonArrayField> arrays;
  for (size_t t = 0; t < rows.size(); ++t) {
    arrays.emplace_back(keys[t], std::span<const std::string>(rows[t]));
  }
  return common::WriteJsonObject(file, {{"sn_r", GetShortName()}}, arrays);
}

}  // namespace fleetplan
