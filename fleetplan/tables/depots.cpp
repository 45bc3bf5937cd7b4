// The depot times ("tdepots.txt"): import step and writer.
#include <cmath>

#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem/problem.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportDepots(char separator, std::string* out) {
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable("tdepots.txt", 1, true, file, out);
  if (rows < 0) return rows;
  const int depots = tables_.graph ? tables_.graph->Depots() : 0;
  // The first rows give the depots their times, each depot exactly once. Further rows may
  // name the other nodes with node stations (the written form lists them all): they are
  // checked but set nothing; a further row for a depot is a duplicate.
  std::vector<uint8_t> seen(static_cast<size_t>(depots), 0);
  std::string line;
  for (int r = 0; r < rows; ++r) {
    int status = 0;
    context.ReadRow(line, status, true, out);
    if (line.empty()) return status;
    std::string name;
    float time = 0;
    const common::FieldTarget targets[] = {&name, &time};
    const int parsed = common::ParseLine(line, ScalarTypesOf(Table::kTDepots), targets, separator);
    if (parsed != 2) {
      context.FormDataError(common::kBadData, parsed, 2, nullptr, nullptr, out);
      return common::kTooMuchData;
    }
    const int pos = tables_.graph ? tables_.graph->PositionOfShortName(name) : -1;
    const bool depotRow = r < depots;
    std::string text;
    int rc = 0;
    if (pos < 0) {
      text = "Not found <" + common::QuotedRow(name) + "> in set of stops for charging stations";
      rc = kDepotNotFound;
    } else if (pos >= depots) {
      if (!depotRow) continue;
      text = "Node <" + common::QuotedRow(name) + "> is not a depot";
      rc = kDepotRowNotDepot;
    } else if (seen[static_cast<size_t>(pos)]) {
      text = "Duplicate data for depot <" + common::QuotedRow(name) + ">";
      rc = kDepotDuplicateRow;
    } else if (!tables_.graph->Node(pos)->GetNodeStation()) {
      text = "Depot <" + common::QuotedRow(name) + "> has no node station";
      rc = kDepotWithoutStation;
    } else if (!(time > 0) || !std::isfinite(time)) {
      // The time in depot divides the planning period.
      text = Sprintf("Value <%g> is not greater than <0>\n", time);
      rc = common::kBelowMinimum;
    }
    if (rc < 0) return context.FormDataError(rc, -1, -1, nullptr, &text, out);
    tables_.graph->Node(pos)->GetNodeStation()->SetTimeInDepot(time);
    seen[static_cast<size_t>(pos)] = 1;
  }
  for (int d = 0; d < depots; ++d) {
    if (!seen[static_cast<size_t>(d)]) {
      if (out) {
        *out = Sprintf("No time in depot for depot <%s>",
                       tables_.graph->Node(d)->GetShortName().c_str());
      }
      return kDepotMissingRow;
    }
  }
  return 0;
}

int TProblem::ExportDepots(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message) {
  const common::TableDescriptor& table = TableOf(Table::kTDepots, 1);
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    if (!tables_.graph) return 0;
    common::ObjectJoiner joiner(form);
    // Every node with a node station, depots first, so that reading back takes the depots.
    for (int i = 0; i < tables_.graph->ReadCount(); ++i) {
      const TNode* node = tables_.graph->Node(i);
      const TNodeStation* station = node ? node->GetNodeStation() : nullptr;
      if (!station) continue;
      joiner.Next(file);
      common::TableRecord record;
      record.Add(node->GetShortName());
      record.Add(station->GetTimeInDepot());
      if (const int rc = record.Write(file, table, form, separator); rc < 0) return rc;
    }
    return 0;
  }, message);
}

}  // namespace fleetplan
