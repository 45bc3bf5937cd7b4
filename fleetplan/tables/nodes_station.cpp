// Node stations ("nodes_st.txt") and their charging times ("nodes_ch_time.txt"): import
// steps and writers.
#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem/problem.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

// Rebuilds the node stations from scratch: the list and its name index are emptied, each four-row
// record becomes a station numbered by its position, and that same position is stored with its
// names. A failing record ends the import at once with its code, and the stations read before it
// stay in the tables.
int TProblem::ImportNodesStation(char separator, std::string* out) {
  tables_.nodeStations.clear();
  tables_.nodeStationNames.Clear();
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int count = context.OpenTable("nodes_st.txt", 4, true, file, out);
  if (count < 0) return count;
  tables_.nodeStations.reserve(static_cast<size_t>(count));
  tables_.nodeStationNames.shortNames.Reserve(static_cast<size_t>(count));
  tables_.nodeStationNames.fullNames.Reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto station = std::make_unique<TNodeStation>();
    // The number equals the station's index in nodeStations. That is what lets
    // ImportNodesStationTime index the list with a position it found by short name.
    station->SetNum(i);
    const int rc = station->Import(context, tables_, i, out, tables_.nodeStationNames);
    if (rc < 0) return rc;
    tables_.nodeStations.push_back(std::move(station));
    tables_.nodeStationNames.Add(tables_.nodeStations.back()->GetName(), tables_.nodeStations.back()->GetShortName(), i);
  }
  return 0;
}

// Expects exactly one record per node station, in any order. The loop reads as many records as
// there are stations and rejects unknown names and repeats, so a finished loop means every station
// got its times. With stations A, B and C, the records A, C, B pass, while A, C, A stops at the
// second A.
int TProblem::ImportNodesStationTime(char separator, std::string* out) {
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable("nodes_ch_time.txt", 1, true, file, out);
  if (rows < 0) return rows;
  std::string& line = context.Line();
  for (size_t r = 0; r < tables_.nodeStations.size(); ++r) {
    int status = 0;
    context.ReadRow(line, status, true, out);
    // Reached when the file holds fewer records than there are stations. If a message is wanted,
    // it names the first station in list order that still lacks times, and the end-of-file status
    // is returned.
    if (status == common::kNoLine) {
      // The file ended: name the first node station still without times.
      for (const auto& s : tables_.nodeStations) {
        if (!s->TimesRead()) {
          if (out) {
            *out = Sprintf("No charging times for node station <%s> (the file ends at line %d)",
                           s->GetShortName().c_str(), context.LineCounter());
          }
          break;
        }
      }
      return status;
    }
    // An empty row ends the import with whatever status ReadRow set.
    if (line.empty()) return status;
    std::string name;
    if (const int rc = context.ParseNameRow(line, separator, name, out); rc < 0) return rc;
    const int pos = tables_.nodeStationNames.shortNames.Find(name);
    if (pos < 0) {
      std::string text = "Not found <" + common::QuotedRow(name) + "> in set of stops for charging stations";
      return context.FormDataError(kChargingTimeUnknownStation, -1, -1, nullptr, &text, out);
    }
    // The position from the short-name index is also an index into nodeStations, because both were
    // filled with the same i.
    TNodeStation& station = *tables_.nodeStations[static_cast<size_t>(pos)];
    if (station.TimesRead()) {
      // A second record would leave another node station without times.
      std::string text = "Duplicate data for node station <" + common::QuotedRow(name) + ">";
      return context.FormDataError(kChargingTimeDuplicate, -1, -1, nullptr, &text, out);
    }
    const int rc = station.ImportTime(context, tables_, out);
    if (rc < 0) return rc;
  }
  return 0;
}

// Writes one record per node station, in list order, through each station's own ToRecord.
int TProblem::ExportNodesStation(char separator, const std::string& fileName, const char* mode,
                                 int form, bool header, std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kNodesSt, 1), tables_.nodeStations,
                              [&](const TNodeStation& station, common::TableRecord& record) {
                                station.ToRecord(tables_, record);
                                return true;
                              }, message);
}

// Writes each node station's charging times through TimeToRecord, one record per station in list
// order.
int TProblem::ExportNodesStationTime(char separator, const std::string& fileName,
                                     const char* mode, int form, bool header,
                                     std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kNodesChTime, 1), tables_.nodeStations,
                              [&](const TNodeStation& station, common::TableRecord& record) {
                                station.TimeToRecord(tables_, record);
                                return true;
                              }, message);
}

}  // namespace fleetplan
