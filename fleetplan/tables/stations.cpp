// The charging-station types ("stations.txt"): import step, the type-name look-up and
// the writer.
#include "common/sets/bit_set.h"
#include "common/text/file_names.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/name_checks.h"
#include "fleetplan/problem/problem.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

// Loads the station types through the shared base import and returns its failure code unchanged.
// It then refuses more types than a TMyBitSet can hold, returning kTooManyStationTypes with a
// message.
int TProblem::ImportStations(char separator, std::string* out) {
  const int rc = common::TProblemBase::ImportStations(separator, out);
  if (rc < 0) return rc;
  // The e-bus and route sets are bit sets over the station types.
  if (StationCount() > common::TMyBitSet::kMaxElements) {
    if (out) {
      *out = Sprintf("Number of charging stations=%d is more than %d", StationCount(),
                     common::TMyBitSet::kMaxElements);
    }
    return kTooManyStationTypes;
  }
  return 0;
}

// Writes each station type in order through TStation::ToRecord, using the stations.txt descriptor.
int TProblem::ExportStations(char separator, const std::string& fileName, const char* mode,
                             int form, bool header, std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kStations, 1), Stations(),
                              [](const common::TStation& station, common::TableRecord& record) {
                                station.ToRecord(record);
                                return true;
                              }, message);
}

}  // namespace fleetplan
