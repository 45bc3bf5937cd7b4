/*
 * Reads, checks and prints the two vehicle tables: e-bus types take two rows each and conventional
 * bus types take one. TBus::Import takes names, capacity and capital cost from the first row and
 * refuses duplicates and non-positive capacities. It then turns the second row's station-type
 * names into numbers and builds a reverse map from station type to position in that list.
 * ImportStops needs the graph already held in the tables, because its names are resolved against
 * graph nodes. ToRecord supplies the values that Print writes, turning station-type numbers back
 * into short names.
 */
#include "fleetplan/model/bus.h"

#include <cmath>

#include "common/json/json_writer.h"
#include "common/text/line_fields.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "common/table/text_table.h"
#include "fleetplan/model/graph.h"
#include "common/table/name_checks.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/table_writer.h"
#include "platform/random.h"

namespace fleetplan {

namespace {

// Capacities divide the passengers to serve: only a positive number is a capacity.
int CheckCapacity(common::TableReadContext& context, float capacity, std::string* out) {
  // Infinity passes the first test but not isfinite, and NaN fails the first test. For example, 40
  // is accepted, while 0, -5 and inf give kBelowMinimum.
  if (capacity > 0 && std::isfinite(capacity)) return 0;
  std::string text = common::Sprintf("Value <%g> is not greater than <0>\n", capacity);
  return context.FormDataError(common::kBelowMinimum, -1, -1, nullptr, &text, out);
}

}  // namespace

// Names, capacity, capital cost and the chosen station type keep their values.
void TBus::Clear() {
  stationTypes_.clear();
  positions_.clear();
  ClearStops();
}

void TBus::ClearStops() { stops_.clear(); }

int TBus::Import(common::TableReadContext& context, const FleetTables& tables, int index,
                 std::string* out, const common::NameIndexes* names) {
  std::string fullName, shortName;
  float capacity = 0, capitalCost = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &capacity, &capitalCost};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kBuses), targets, out); rc != 0)
    return rc;
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  // The duplicate search covers the e-bus types before `index`, either through `names` or through
  // the list held in the tables.
  int rc = context.CheckDuplicate(
      names, common::ElemListView(tables.buses, static_cast<size_t>(index)), fullName,
      shortName, "buses", out);
  if (rc < 0) return rc;
  rc = CheckCapacity(context, capacity, out);
  if (rc < 0) return rc;
  const float cost[] = {capitalCost};
  rc = context.CheckNotNegative(cost, out);
  if (rc < 0) return rc;
  // Names and values are stored only after every check of the first row passes, so a refused row
  // leaves the object's earlier values in place.
  MoveNames(std::move(fullName), std::move(shortName));
  capacity_ = capacity, capitalCost_ = capitalCost;

  // Row 2: the station types it can charge at; every entry must be one.
  context.ReadRow(line, status, false, nullptr);
  // A missing or blank second row gives kEmptyLine, whatever status ReadRow set.
  if (line.empty()) return context.FormDataError(common::kEmptyLine, -1, -1, nullptr, nullptr, out);
  rc = StationTypesToPositions(context, tables, line, separator, stationTypes_, out);
  if (rc != 0) return rc;
  const int n = static_cast<int>(stationTypes_.size());

  // With two or more usable types one is picked at random. For example, types [4, 1, 7] with
  // Rand() % 3 == 2 give 7. With one type it is that type, and with none it is -1.
  if (n >= 2) {
    chosenStationType_ = stationTypes_[static_cast<size_t>(platform::Rand() % n)];
  } else {
    chosenStationType_ = n == 1 ? stationTypes_[0] : -1;
  }
  // positions_ has one slot per station of the tables, and -1 marks a type the bus cannot use. For
  // example, stationTypes_ [4, 1] gives positions_[4] = 0 and positions_[1] = 1, so each type
  // number must be below StationCount().
  positions_.assign(static_cast<size_t>(tables.StationCount()), -1);
  for (int i = 0; i < n; ++i) positions_[static_cast<size_t>(stationTypes_[static_cast<size_t>(i)])] = i;
  return 0;
}

int TBus::ImportStops(common::TableReadContext& context, const FleetTables& tables,
                      std::string* out) {
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  context.ReadRow(line, status, false, nullptr);
  if (line.empty()) return context.FormDataError(common::kEmptyLine, -1, -1, nullptr, nullptr, out);
  const TGraph* graph = tables.graph.get();
  // Stops are graph nodes, so the graph must be imported before this table.
  if (!graph) return context.FormDataError(common::kNotFound, -1, -1, nullptr, nullptr, out);
  // The field count tells NamesToPositions how many names to resolve, matching both full and short
  // node names.
  const int n = common::CountFields(line, separator);
  std::vector<int32_t> positions;
  const int rc = context.NamesToPositions(line, graph->Nodes(), graph->ShortNames(), n, separator,
                                          positions, " in set of stops", false, out);
  if (rc != 0) return rc;
  // The previous stops are replaced only after every name has resolved, so a failing row keeps
  // them.
  stops_.clear();
  for (int32_t p : positions) stops_.push_back(graph->Node(p));
  return 0;
}

void TBus::ToRecord(const FleetTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(capacity_);
  record.Add(capitalCost_);
  std::vector<std::string> names;
  for (int32_t type : stationTypes_) {
    const common::TStation* station = FindStationByNumber(tables, type);
    // A type with no matching station is written as an empty name, so the list keeps its length.
    names.push_back(station ? station->GetShortName() : std::string());
  }
  record.AddNames(std::move(names));
}

void TBus::Print(const FleetTables& tables, std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  common::TableRecord record;
  ToRecord(tables, record);
  std::fputs(record.TextRows(' ').c_str(), file);
}

// Conventional buses have a single row and no cost, so only duplicates and capacity are checked.
int TCBus::Import(common::TableReadContext& context, const FleetTables& tables, int index,
                  std::string* out, const common::NameIndexes* names) {
  std::string fullName, shortName;
  float capacity = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &capacity};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kCBuses), targets, out, 1); rc != 0)
    return rc;
  int rc = context.CheckDuplicate(
      names, common::ElemListView(tables.cbuses, static_cast<size_t>(index)), fullName,
      shortName, "vehicles", out);
  if (rc < 0) return rc;
  rc = CheckCapacity(context, capacity, out);
  if (rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  capacity_ = capacity;
  return 0;
}

void TCBus::ToRecord(common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(capacity_);
}

// Prints nothing without a file and separates the record's values with spaces.
void TCBus::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  common::TableRecord record;
  ToRecord(record);
  std::fputs(record.TextRows(' ').c_str(), file);
}

}  // namespace fleetplan
