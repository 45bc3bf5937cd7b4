// The obligatory stops of the e-bus types ("nodes_nm.txt"): import step and writer.
#include "common/text/file_names.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem/problem.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportNodesOblige(char separator, std::string* out) {
  // Every bus's stops are cleared first, so a bus with no row in the file ends up with no stops.
  for (auto& bus : tables_.buses) bus->ClearStops();
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int records = context.OpenTable("nodes_nm.txt", 2, false, file, out);
  // A file with no rows is accepted and leaves every bus without stops.
  if (records <= 0) return records;

  std::vector<uint8_t> seen(tables_.buses.size(), 0);
  // Each row is read into the context's own line buffer instead of a local string.
  std::string& line = context.Line();
  for (int r = 0; r < records; ++r) {
    int status = 0;
    context.ReadRow(line, status, true, out);
    if (line.empty()) return status;
    std::string name;
    if (const int rc = context.ParseNameRow(line, separator, name, out); rc < 0) return rc;
    // The row is matched against e-bus short names only.
    const int pos = tables_.busNames.shortNames.Find(name);
    if (pos < 0) {
      std::string text = "Not found <" + common::QuotedRow(name) + "> in set of buses";
      return context.FormDataError(kObligeUnknownBus, -1, -1, nullptr, &text, out);
    }
    // The seen flags reject a second row for the same bus.
    if (seen[static_cast<size_t>(pos)]) {
      std::string text = "Duplicate data for e-bus <" + common::QuotedRow(name) + ">";
      return context.FormDataError(kObligeDuplicateBus, -1, -1, nullptr, &text, out);
    }
    seen[static_cast<size_t>(pos)] = 1;
    const int rc = tables_.buses[static_cast<size_t>(pos)]->ImportStops(context, tables_, out);
    // After a failing row, the buses on earlier rows keep their new stops.
    if (rc < 0) return rc;
  }
  return 0;
}

int TProblem::ExportNodesOblige(char separator, const std::string& fileName, const char* mode,
                                int form, bool header, std::string* message) {
  bool any = false;
  for (const auto& bus : tables_.buses) any = any || bus->GetStopCount() > 0;
  // When no bus has stops, no file is opened, so any existing file stays as it was.
  if (!any) return 0;
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kNodesNm, 1), tables_.buses,
                              [](const TBus& bus, common::TableRecord& record) {
    // Returning false skips the bus, so only buses with stops get rows.
    if (bus.GetStopCount() == 0) return false;
    std::vector<std::string> stops;
    // A null stop is written as an empty name.
    for (const TNode* node : bus.GetStops()) stops.push_back(node ? node->GetShortName() : std::string());
    record.Add(bus.GetShortName());
    record.AddNames(std::move(stops));
    return true;
  }, message);
}

}  // namespace fleetplan
