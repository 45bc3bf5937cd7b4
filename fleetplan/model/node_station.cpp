/*
 * Reads, holds and writes a node station's record: the allowed station types, their old and upper
 * counts, and a charging time per e-bus type usable at each allowed type. Import reads the type
 * and count rows and calls Rebuild, which sizes times_ to the sum of the types' bus counts;
 * ImportTime then fills times_. times_ holds one block per allowed type, in stationTypes_ order,
 * each as long as that type's bus list, so every reader walks stationTypes_ with a running offset.
 * AddRandomTypes extends the type list and rebuilds the same layout.
 */
#include "fleetplan/model/node_station.h"

#include <algorithm>
#include <limits>

#include "common/json/json_writer.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "common/table/table_row_writer.h"
#include "common/table/text_table.h"
#include "common/table/name_checks.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/table_writer.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

// Number of e-bus types that may use the station type (its charging-time row length).
int BusCountOf(const FleetTables& tables, int32_t stationType) {
  // A type outside the station table counts 0 buses and takes no slots in times_; the time readers
  // skip such types without moving the offset, which keeps later blocks aligned.
  const auto& stations = tables.Stations();
  if (stationType < 0 || static_cast<size_t>(stationType) >= stations.size()) return 0;
  return stations[static_cast<size_t>(stationType)]->GetBusCount();
}

// Reads the next row, which must be there: an end of file or an empty line is the
// empty-line error.
bool ReadNeededRow(common::TableReadContext& context, std::string& line, int& status,
                   std::string* out) {
  // Any text on the row counts as present; only an empty line becomes the kEmptyLine error, which
  // replaces status.
  context.ReadRow(line, status, false, nullptr);
  if (!line.empty()) return true;
  status = context.FormDataError(common::kEmptyLine, -1, -1, nullptr, nullptr, out);
  return false;
}

}  // namespace

void TNodeStation::Rebuild(const FleetTables& tables) {
  // Every station type of the problem starts at -1; an allowed type outside that range gets no
  // position, and a type listed twice keeps its later index.
  positions_.assign(static_cast<size_t>(tables.StationCount()), -1);
  int timeCount = 0;
  for (size_t i = 0; i < stationTypes_.size(); ++i) {
    const int32_t type = stationTypes_[i];
    if (type >= 0 && static_cast<size_t>(type) < positions_.size()) {
      positions_[static_cast<size_t>(type)] = static_cast<int32_t>(i);
    }
    timeCount += BusCountOf(tables, type);
  }
  totalOld_ = 0;
  for (int32_t c : oldCounts_) totalOld_ += c;
  hasOld_ = std::any_of(oldCounts_.begin(), oldCounts_.end(), [](int32_t c) { return c > 0; });
  // resize keeps the times already held and zero-fills new slots, so AddRandomTypes only
  // overwrites them.
  times_.resize(static_cast<size_t>(timeCount), 0.0f);
}

int TNodeStation::Import(common::TableReadContext& context, const FleetTables& tables, int index,
                         std::string* out, const common::NameIndexes& names) {
  (void)index;
  std::string fullName, shortName;
  const common::FieldTarget targets[] = {&fullName, &shortName};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kNodesSt), targets, out); rc != 0)
    return rc;
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  // A name already used by an earlier node station ends the record before the names are stored.
  int rc = context.CheckDuplicate(names, fullName, shortName,
                          "nodes for charging stations", out);
  if (rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));

  // Row 2: the allowed station types.
  if (!ReadNeededRow(context, line, status, out)) return status;
  // The length n of this row fixes how many entries the two count rows must hold.
  rc = StationTypesToPositions(context, tables, line, separator, stationTypes_, out);
  if (rc != 0) return rc;
  const int n = static_cast<int>(stationTypes_.size());

  // Rows 3 and 4: old counts, then upper bounds not below them.
  oldCounts_.assign(static_cast<size_t>(n), 0);
  upperBounds_.assign(static_cast<size_t>(n), 0);
  context.ReadIntRow(line, oldCounts_, status, separator, 0, kMaxStationsAtNode, nullptr,
                     nullptr, out);
  if (status != 0) return status;
  if ((rc = context.CheckRowLength(line, separator, stationTypes_.size(), out)) < 0) return rc;
  // oldCounts_ is passed as per-entry lower limits, so an upper bound of 1 under an old count of 2
  // fails.
  context.ReadIntRow(line, upperBounds_, status, separator, 0, kMaxStationsAtNode,
                     oldCounts_.data(), nullptr, out);
  if (status != 0) return status;
  if ((rc = context.CheckRowLength(line, separator, stationTypes_.size(), out)) < 0) return rc;

  Rebuild(tables);
  // Times from an earlier record held by this object are dropped; they stay 0 until ImportTime
  // runs.
  std::fill(times_.begin(), times_.end(), 0.0f);
  read_ = true;
  return 0;
}

int TNodeStation::ImportTime(common::TableReadContext& context, const FleetTables& tables,
                             std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  size_t offset = 0;
  int status = 0;
  // One row per allowed type, each checked against that type's bus count: types with 2 and 3 buses
  // fill times_[0..1], then times_[2..4].
  for (int32_t type : stationTypes_) {
    const size_t count = static_cast<size_t>(BusCountOf(tables, type));
    if (offset + count > times_.size()) break;  // types changed since the record was sized
    context.ReadFloatRow(line, std::span<float>(times_.data() + offset, count), status,
                         separator, 0.0f, 0.0f, nullptr, nullptr, out);
    if (status != 0) return status;
    // One time per e-bus type that may use the station type.
    if (const int rc = context.CheckRowLength(line, separator, count, out); rc < 0) return rc;
    offset += count;
  }
  timesRead_ = true;
  return 0;
}

void TNodeStation::ToRecord(const FleetTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  std::vector<std::string> names;
  for (int32_t type : stationTypes_) {
    const common::TStation* station = FindStationByNumber(tables, type);
    // A type missing from the station table is written as an empty name, so the row keeps one
    // entry per allowed type.
    names.push_back(station ? station->GetShortName() : std::string());
  }
  record.AddNames(std::move(names));
  record.AddArray(std::span<const int32_t>(oldCounts_));
  record.AddArray(std::span<const int32_t>(upperBounds_));
}

void TNodeStation::TimeToRecord(const FleetTables& tables, common::TableRecord& record) const {
  record.Add(GetShortName());
  size_t offset = 0;
  for (int32_t type : stationTypes_) {
    // Each block is clipped to what remains of times_: with 5 times, offset 4 and a type of 3
    // buses only 1 time is written, and later blocks are empty.
    const size_t count = std::min(static_cast<size_t>(BusCountOf(tables, type)),
                                  times_.size() - std::min(offset, times_.size()));
    record.AddArray(std::span<const float>(times_.data() + offset, count));
    offset += count;
  }
}

float TNodeStation::GetChargingTime(const FleetTables& tables, int stationType, int bus) const {
  size_t offset = 0;
  for (int32_t type : stationTypes_) {
    const auto& stations = tables.Stations();
    if (type < 0 || static_cast<size_t>(type) >= stations.size()) continue;
    const std::vector<int32_t>& buses = stations[static_cast<size_t>(type)]->GetBuses();
    // Only the first block of stationType is searched; a bus not among its buses, or a slot past
    // times_, gives 0 without looking at a later duplicate of the type.
    if (type == stationType) {
      for (size_t k = 0; k < buses.size(); ++k) {
        if (buses[k] == bus && offset + k < times_.size()) return times_[offset + k];
      }
      return 0;
    }
    offset += buses.size();
  }
  return 0;
}

float TNodeStation::GetMinChargingTime(const FleetTables& tables, int bus) const {
  float best = std::numeric_limits<float>::max();
  // offered tells "no allowed type lists the bus" (result 0) from a real minimum: times 30 and 25
  // at two types give 25.
  bool offered = false;
  size_t offset = 0;
  for (int32_t type : stationTypes_) {
    const auto& stations = tables.Stations();
    if (type < 0 || static_cast<size_t>(type) >= stations.size()) continue;
    const std::vector<int32_t>& buses = stations[static_cast<size_t>(type)]->GetBuses();
    for (size_t k = 0; k < buses.size(); ++k) {
      if (buses[k] == bus && offset + k < times_.size()) {
        best = std::min(best, times_[offset + k]);
        offered = true;
      }
    }
    offset += buses.size();
  }
  return offered ? best : 0.0f;
}

void TNodeStation::SetLinks(std::span<const int32_t> transformers) {
  // An empty list keeps the previous links and work array.
  if (transformers.empty()) return;
  links_.assign(transformers.begin(), transformers.end());
  linkWork_.assign(links_.size(), 0);
}

void TNodeStation::AddRandomTypes(const FleetTables& tables, std::span<const float> times,
                                  std::span<const int32_t> offsets) {
  const int n = GetStationTypeCount();
  const int total = tables.StationCount();
  if (n >= total) return;
  std::vector<int32_t> fresh;
  for (int s = 0; s < total; ++s) {
    if (std::find(stationTypes_.begin(), stationTypes_.end(), s) == stationTypes_.end()) {
      fresh.push_back(s);
    }
  }
  const int b = static_cast<int>(fresh.size());
  if (b == 0) return;
  int k = platform::Rand() % b;
  // A draw of 0 becomes 1, so at least one type is added: with 5 types and {0, 2} allowed, fresh
  // is {1, 3, 4} and k is 1 or 2.
  if (k == 0) k = 1;
  // The list is cut to its first k, lowest-numbered missing types before their order is shuffled.
  fresh.resize(static_cast<size_t>(k));
  for (int j = 0; j < k; ++j) {
    const int c = platform::Rand() % (k - j);
    if (c > 0) std::swap(fresh[static_cast<size_t>(j)], fresh[static_cast<size_t>(j + c)]);
  }
  // New types start with no old stations and take the first allowed type's upper bound, or 0 when
  // none was allowed.
  const int32_t firstBound = upperBounds_.empty() ? 0 : upperBounds_.front();
  for (int32_t type : fresh) {
    stationTypes_.push_back(type);
    oldCounts_.push_back(0);
    upperBounds_.push_back(firstBound);
  }
  // Rebuild grows times_ for the new blocks; the loop below then overwrites every block, the
  // earlier types included.
  Rebuild(tables);

  // Every type's times come from the method's table, at that station type's offset.
  size_t offset = 0;
  for (int32_t type : stationTypes_) {
    const size_t count = static_cast<size_t>(BusCountOf(tables, type));
    // A type without a nonnegative offset reads from times.size(), so all its times become 0;
    // slots past the end of `times` are 0 as well.
    const size_t from = static_cast<size_t>(type) < offsets.size() && offsets[static_cast<size_t>(type)] >= 0
                            ? static_cast<size_t>(offsets[static_cast<size_t>(type)])
                            : times.size();
    for (size_t k2 = 0; k2 < count; ++k2) {
      times_[offset + k2] = from + k2 < times.size() ? times[from + k2] : 0.0f;
    }
    offset += count;
  }
}

void TNodeStation::PrintTimes(const FleetTables& tables, std::FILE* file, char separator) const {
  if (!file) return;
  // The number from the base element comes first, then the three integer rows and one time row per
  // type, clipped as in TimeToRecord.
  std::fprintf(file, "%d\n", GetNum());
  common::PrintIntRow(file, stationTypes_, separator);
  common::PrintIntRow(file, oldCounts_, separator);
  common::PrintIntRow(file, upperBounds_, separator);
  size_t offset = 0;
  for (int32_t type : stationTypes_) {
    const size_t count = std::min(static_cast<size_t>(BusCountOf(tables, type)),
                                  times_.size() - std::min(offset, times_.size()));
    common::PrintFloatRow(file, std::span<const float>(times_.data() + offset, count), separator);
    offset += count;
  }
}

void TNodeStation::PrintTimesTitled(const FleetTables& tables, std::FILE* file,
                                    const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  PrintTimes(tables, file, ' ');
}

}  // namespace fleetplan
