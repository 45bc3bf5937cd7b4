/*
 * Reads one transformer record of three rows and writes it back. The first row gives the names,
 * power, capital cost and used power. The second row gives the node stations it can feed, and the
 * third gives one connection cost per listed station. Import checks each row before moving on, so
 * the field count k of row 2 fixes the length of the station list, the cost row and work_.
 * ToRecord emits the same fields in the same order, and Print renders that record as text.
 * GetConnectionCost matches a station by pointer against the station list read by Import.
 */
#include "fleetplan/model/transformer.h"

#include <cmath>

#include "common/json/json_writer.h"
#include "common/text/line_fields.h"
#include "common/text/number_text.h"
#include "common/table/text_table.h"
#include "common/text/sprintf.h"
#include "common/table/name_checks.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/table_writer.h"

namespace fleetplan {

int TTransformer::Import(common::TableReadContext& context, const FleetTables& tables, int index,
                         std::string* out, const common::NameIndexes* names) {
  std::string fullName, shortName;
  float power = 0, capitalCost = 0, usedPower = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &power, &capitalCost, &usedPower};
  // Any nonzero code from the first row is returned as is.
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kTransf), targets, out); rc != 0)
    return rc;
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  // Checks the names against the transformers before index; a negative result aborts the import.
  int rc = context.CheckDuplicate(
      names, common::ElemListView(tables.transformers, static_cast<size_t>(index)), fullName,
      shortName, "transformers", out);
  if (rc < 0) return rc;
  // The station loads are shares of the power; the costs and the used power are amounts.
  if (!(power > 0) || !std::isfinite(power)) {
    std::string text = common::Sprintf("Value <%g> is not greater than <0>\n", power);
    return context.FormDataError(common::kBelowMinimum, -1, -1, nullptr, &text, out);
  }
  const float amounts[] = {capitalCost, usedPower};
  rc = context.CheckNotNegative(amounts, out);
  if (rc < 0) return rc;
  // Names and values are stored only after the first-row checks pass. A failure in row 2 or 3
  // leaves them stored with read_ still false.
  MoveNames(std::move(fullName), std::move(shortName));
  power_ = power, capitalCost_ = capitalCost, usedPower_ = usedPower;

  // Row 2: the node stations it can feed; every entry must be one.
  context.ReadRow(line, status, false, nullptr);
  if (line.empty()) return context.FormDataError(common::kEmptyLine, -1, -1, nullptr, nullptr, out);
  // The field count k sizes the station list, the cost row and work_.
  const int k = common::CountFields(line, separator);
  std::vector<int32_t> positions;
  rc = context.NamesToPositions(line, tables.nodeStations, tables.nodeStationNames.shortNames, k,
                                separator, positions, " in set of stops for charging stations",
                                false, out);
  // Any nonzero result, including an unknown station name, ends the import.
  if (rc != 0) return rc;
  nodeStations_.clear();
  for (int32_t p : positions) nodeStations_.push_back(tables.nodeStations[static_cast<size_t>(p)].get());

  // Row 3: the connection costs.
  connectionCosts_.assign(static_cast<size_t>(k), 0.0f);
  // Reads into a vector already sized k and filled with zeros; a nonzero status is returned as is.
  context.ReadFloatRow(line, connectionCosts_, status, separator, 0.0f, 0.0f, nullptr,
                       nullptr, out);
  if (status != 0) return status;
  // Rejects a cost row whose length differs from the k stations.
  rc = context.CheckRowLength(line, separator, connectionCosts_.size(), out);
  if (rc < 0) return rc;
  // One zeroed work slot per listed node station; read_ is set only after all three rows pass.
  work_.assign(static_cast<size_t>(k), 0);
  read_ = true;
  return 0;
}

void TTransformer::ToRecord(common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  // The three scalars in the order Import reads them.
  for (float v : {power_, capitalCost_, usedPower_}) record.Add(v);
  std::vector<std::string> names;
  names.reserve(nodeStations_.size());
  // A null station pointer is written as an empty name.
  for (const TNodeStation* s : nodeStations_) names.push_back(s ? s->GetShortName() : std::string());
  record.AddNames(std::move(names));
  record.AddArray(std::span<const float>(connectionCosts_));
}

void TTransformer::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  common::TableRecord record;
  ToRecord(record);
  std::fputs(record.TextRows(' ').c_str(), file);
}

// Linear search by pointer. The first match wins, and a station not listed, or listed past the end
// of the cost row, gives 0.
float TTransformer::GetConnectionCost(const TNodeStation* station) const {
  for (size_t i = 0; i < nodeStations_.size() && i < connectionCosts_.size(); ++i) {
    if (nodeStations_[i] == station) return connectionCosts_[i];
  }
  return 0.0f;
}

}  // namespace fleetplan
