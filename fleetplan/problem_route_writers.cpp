// Writers of the route tables and their JSON twins.
#include <algorithm>

#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/sprintf.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem.h"
#include "fleetplan/model/route.h"
#include "common/table/table_writer.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// An optional table is converted only when its twin is there.
bool TwinMissing(const std::string& path, int form) {
  // This is true only for kJsonToTextForm when no JSON twin of the path exists; every other form
  // is never skipped here.
  return form == kJsonToTextForm && !platform::FileExists(common::JsonTwinPath(path));
}

}  // namespace

int TProblem::ExportRoutes(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message) {
  // The routes table has two layouts, and form_ind chooses between them: descriptor 1 when drive
  // indicators are computed, descriptor 0 otherwise.
  const common::TableDescriptor& table = TableOf(Table::kRoutes, params_.form_ind == 1 ? 1 : 0);
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    // The joiner's Next runs before each record, including a record that then fails to write.
    common::ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      common::TableRecord record;
      // A negative result is kept for text forms and stops the table. In kJsonForm it is cleared,
      // so the record is still written.
      int rc = route->ToRecord(*this, record);
      // A route without its e-bus or vehicle rows cannot be read back from text.
      if (rc < 0 && form == kJsonForm) rc = 0;
      joiner.Next(file);
      if (rc == 0) rc = record.Write(file, table, form, separator);
      // The first failing route ends the whole table, and the message names that route's short
      // name, the error code and the path.
      if (rc < 0) {
        if (message) {
          *message = common::Sprintf("Route <%s> cannot be written (error %d) to file <%s>",
                                     route->GetShortName().c_str(), rc, path.c_str());
        }
        return rc;
      }
    }
    return 0;
  }, message);
}

// Always uses descriptor 1. Unlike ExportRoutes, any negative code from ERouteToRecord stops the
// table in every form.
int TProblem::ExportERoutes(char separator, const std::string& fileName, const char* mode,
                            int form, bool header, std::string* message) {
  const common::TableDescriptor& table = TableOf(Table::kERoutes, 1);
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      common::TableRecord record;
      int rc = route->ERouteToRecord(record);
      joiner.Next(file);
      if (rc == 0) rc = record.Write(file, table, form, separator);
      if (rc < 0) {
        if (message) {
          *message = common::Sprintf("Drive indicators of route <%s> cannot be written to <%s>",
                                     route->GetShortName().c_str(), path.c_str());
        }
        return rc;
      }
    }
    return 0;
  }, message);
}

// When converting from JSON, the table is written only if its twin exists. In any other form it is
// written only if some route has old e-buses. Returning 0 means an absent table is not an error.
int TProblem::ExportRoutesStations(char separator, const std::string& fileName,
                                   const char* mode, int form, bool header,
                                   std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  if (form == kJsonToTextForm) {
    if (TwinMissing(path, form)) return 0;
  } else if (std::none_of(routes_.begin(), routes_.end(),
                          [](const auto& route) { return route && route->HasOld(); })) {
    return 0;
  }
  const common::TableDescriptor& table = TableOf(Table::kCRoutes, 1);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      // Null routes and routes without old e-buses get no row, and the joiner is not advanced for
      // them.
      if (!route || !route->HasOld()) continue;
      joiner.Next(file);
      common::TableRecord record;
      route->StationsToRecord(*this, record);
      // One type of old e-buses: its row is "c_r", several: "c_r_1", "c_r_2", ...
      const int rc = route->GetOldTypes() == 1 ? record.Write(file, table, form, separator)
                                                   : record.WriteNumbered(file, table, form, separator);
      if (rc < 0) return rc;
    }
    return 0;
  }, message);
}

// repeatedRoutes_ and repeatedCycles_ are parallel arrays: entry k pairs a route position with a
// cycle.
int TProblem::ExportRoutesCycles(char separator, const std::string& fileName, const char* mode,
                                 int form, bool header, std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  if (form == kJsonToTextForm) {
    if (TwinMissing(path, form)) return 0;
  } else if (repeatedRoutes_.empty()) {
    return 0;
  }
  const common::TableDescriptor& table = TableOf(Table::kKRoutes, 1);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (size_t k = 0; k < repeatedRoutes_.size(); ++k) {
      const int32_t position = repeatedRoutes_[k];
      // A position outside [0, RouteCount()) is skipped without an error and without a joiner
      // step.
      if (position < 0 || position >= RouteCount()) continue;
      joiner.Next(file);
      common::TableRecord record;
      record.Add(routes_[static_cast<size_t>(position)]->GetShortName());
      // Cycles are stored counted from 0 and written counted from 1, so a stored 0 is written as
      // 1.
      record.Add(repeatedCycles_[k] + 1);
      if (const int rc = record.Write(file, table, form, separator); rc < 0) return rc;
    }
    return 0;
  }, message);
}

}  // namespace fleetplan
