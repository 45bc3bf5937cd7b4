// E-bus types ("buses.txt"), conventional types ("cbuses.txt") and the special e-bus
// lists ("buses<type>.txt"): import steps and writers.
#include "common/sets/bit_set.h"
#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem/problem.h"
#include "common/table/record_reader.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

// Both lists are cleared first. If a row fails, the lists keep the buses read before it, and the
// stations' bus sets are not updated.
int TProblem::ImportBuses(char separator, std::string* out) {
  tables_.buses.clear();
  tables_.busNames.Clear();
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int count = context.OpenTable("buses.txt", 2, true, file, out);
  // Any negative result from OpenTable is reported as kBusesBadRowCount instead of its own code.
  if (count < 0) return kBusesBadRowCount;
  // Each station type's e-bus list is a bit set over the e-bus types.
  if (count > common::TMyBitSet::kMaxElements) {
    if (out) {
      *out = Sprintf("Number of e-buses=%d is more than %d", count, common::TMyBitSet::kMaxElements);
    }
    return kTooManyBusTypes;
  }
  tables_.buses.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto bus = std::make_unique<TBus>();
    // Each bus is numbered by its row position. The name list and the per-station bit sets use the
    // same index.
    bus->SetNum(i);
    const int rc = bus->Import(context, tables_, i, out, &tables_.busNames);
    if (rc < 0) return rc;
    tables_.buses.push_back(std::move(bus));
    // A name is registered only after its bus has been imported, so each row's Import sees only
    // the names of earlier rows.
    tables_.busNames.Add(tables_.buses.back()->GetName(), tables_.buses.back()->GetShortName(), i);
  }

  // Inverts each bus's station-type list into one set per station type. For example, if bus 0 has
  // types {1} and bus 2 has types {1,3}, type 1 gets {0,2} and type 3 gets {2}. Each listed type
  // must be a valid index into Stations().
  std::vector<common::TMyBitSet> sets(Stations().size(), common::TMyBitSet(count));
  for (int b = 0; b < count; ++b) {
    for (int32_t type : tables_.buses[static_cast<size_t>(b)]->GetStationTypes()) {
      sets[static_cast<size_t>(type)].Add(b);
    }
  }
  int rc = 0;
  for (size_t s = 0; s < sets.size(); ++s) {
    // Every station receives its set even after a failure; only the first station whose SetBuses
    // returns false produces the error and the returned code.
    if (!Stations()[s]->SetBuses(sets[s]) && rc == 0) {
      std::string text = "No buses for charging station <" + Stations()[s]->GetShortName() + ">";
      rc = context.FormDataError(kStationWithoutBuses, -1, -1, nullptr, &text, out);
    }
  }
  return rc;
}

int TProblem::ImportCBuses(char separator, std::string* out) {
  return common::ImportNamedRecords(*this, tables_, "cbuses.txt", 1, tables_.cbuses, separator, out);
}

int TProblem::ImportBusesType(int type, char separator, std::string* out) {
  // Type 2 uses slot 1; every other type, including 1, uses slot 0.
  std::vector<int32_t>& list = tables_.specialBuses[type == 2 ? 1 : 0];
  list.clear();
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable(common::Sprintf("buses%d.txt", type), 1, false, file, out);
  // An empty file returns 0 and leaves the list cleared; a negative result is passed on.
  if (rows <= 0) return rows;
  std::string line;
  int status = 0;
  // The whole list is a single row of e-bus short names, so only one row is read.
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;
  const int n = common::CountFields(line, separator);
  std::vector<int32_t> positions;
  const int rc = context.NamesToPositions(line, tables_.buses, tables_.busNames.shortNames, n, separator, positions,
                                          " in set of e-buses", false, out);
  // The list is replaced only on success; after a failure it stays empty.
  if (rc != 0) return rc;
  list = std::move(positions);
  return 0;
}

int TProblem::ExportBuses(char separator, const std::string& fileName, const char* mode, int form,
                          bool header, std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kBuses, 1), tables_.buses,
                              [&](const TBus& bus, common::TableRecord& record) {
                                bus.ToRecord(tables_, record);
                                return true;
                              }, message);
}

int TProblem::ExportCBuses(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kCBuses, 1), tables_.cbuses,
                              [](const TCBus& bus, common::TableRecord& record) {
                                bus.ToRecord(record);
                                return true;
                              }, message);
}

int TProblem::ExportBusesType(int type, char separator, const std::string& fileName,
                              const char* mode, int form, bool header, std::string* message) {
  const std::vector<int32_t>& list = tables_.SpecialBuses(type);
  // An empty list writes nothing and opens no file, so any existing file stays as it was.
  if (list.empty()) return 0;
  const common::TableDescriptor& table = TableOf(type == 2 ? Table::kBuses2 : Table::kBuses1, 1);
  std::vector<std::string> names;
  names.reserve(list.size());
  for (int32_t b : list) {
    // An index outside the e-bus table is written as an empty name.
    names.push_back(b >= 0 && b < BusCount() ? tables_.buses[static_cast<size_t>(b)]->GetShortName()
                                             : std::string());
  }
  const std::string path = common::MakeFileName(DataDir(), fileName);
  // All names go into one record, matching the single row that ImportBusesType reads.
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::TableRecord record;
    record.AddNames(std::move(names));
    return record.Write(file, table, form, separator);
  }, message);
}

}  // namespace fleetplan
