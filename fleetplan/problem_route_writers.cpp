// Writers of the route tables and their JSON twins.
#include <algorithm>

#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/sprintf.h"
#include "fleetplan/json_twins.h"
#include "fleetplan/problem.h"
#include "fleetplan/route.h"
#include "fleetplan/table_writer.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// Arrays numbered per eligible type or per old type: as many as the e-bus types a problem
// may have, so no row of a route is lost in the conversion.
void AddNumberedArrays(common::JsonFields& fields, const char* format, char type,
                       bool firstRequired) {
  for (int i = 1; i <= 256; ++i) {
    fields.arrays.emplace_back(common::Sprintf(format, i), type, firstRequired && i == 1);
  }
}

// An optional table is converted only when its twin is there.
bool TwinMissing(const std::string& path, int form) {
  return form == kJsonToTextForm && !platform::FileExists(JsonTwinPath(path));
}

}  // namespace

int TProblem::ExportRoutes(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message) {
  const bool distances = params_.form_ind == 1;
  TableFormat format;
  format.headers = TwinOf(Table::kRoutes, distances ? 1 : 0).header;
  format.jsonKey = "R";
  format.jsonFields.scalars = {{"fn_r", 's'}, {"sn_r", 's'}, {"w_r", 'f'}, {"ut_r", 'f'}};
  if (distances) {
    format.jsonFields.arrays = {{"s_r", 's'},   {"l_r", 'f'},  {"B_r", 's'},    {"nbo_rb", 'i'},
                                {"dm_rb", 'f'}, {"ce_rb", 'f'}, {"d_rb", 'f'},  {"do_rb", 'f'},
                                {"VC_r", 's'},  {"nvc_rb", 'i'}, {"doc_rb", 'f'}};
  } else {
    format.jsonFields.arrays = {{"s_r", 's'},   {"B_r", 's'},  {"nbo_rb", 'i'},
                                {"ce_rb", 'f'}, {"d_rb", 'f'}, {"do_rb", 'f'},
                                {"VC_r", 's'},  {"nvc_rb", 'i'}, {"doc_rb", 'f'}};
  }
  format.openError = kRoutesCannotWrite;
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      joiner.Next(file);
      const int rc = route->ToJson(*this, file, separator, form);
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

int TProblem::ExportERoutes(char separator, const std::string& fileName, const char* mode,
                            int form, bool header, std::string* message) {
  TableFormat format;
  format.headers = TwinOf(Table::kERoutes, 1).header;
  format.jsonKey = "ER";
  format.jsonFields.scalars = {{"sn_r", 's'}};
  AddNumberedArrays(format.jsonFields, "e_rb_%d", 'c', true);
  format.openError = kERoutesCannotWrite;
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      joiner.Next(file);
      const int rc = route->ERouteToJson(file, separator, form);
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
  TableFormat format;
  format.headers = TwinOf(Table::kCRoutes, 1).header;
  format.jsonKey = "CO";
  format.jsonFields.scalars = {{"sn_r", 's'}};
  format.jsonFields.arrays.emplace_back("c_r", 's', false);
  AddNumberedArrays(format.jsonFields, "c_r_%d", 's', false);
  format.openError = kRouteStationsCannotWrite;
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    ObjectJoiner joiner(form);
    for (const auto& route : routes_) {
      if (!route || !route->HasOld()) continue;
      joiner.Next(file);
      const int rc = route->StationsToJson(*this, file, separator, form);
      if (rc < 0) return rc;
    }
    return 0;
  }, message);
}

int TProblem::ExportRoutesCycles(char separator, const std::string& fileName, const char* mode,
                                 int form, bool header, std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  if (form == kJsonToTextForm) {
    if (TwinMissing(path, form)) return 0;
  } else if (repeatedRoutes_.empty()) {
    return 0;
  }
  TableFormat format;
  format.headers = TwinOf(Table::kKRoutes, 1).header;
  format.jsonKey = "CR";
  format.jsonFields.scalars = {{"sn_r", 's'}, {"nc_r", 'i'}};
  format.openError = kCyclesCannotWrite;
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    ObjectJoiner joiner(form);
    for (size_t k = 0; k < repeatedRoutes_.size(); ++k) {
      const int32_t position = repeatedRoutes_[k];
      if (position < 0 || position >= RouteCount()) continue;
      const TRoute& route = *routes_[static_cast<size_t>(position)];
      const int32_t cycles = repeatedCycles_[k] + 1;
      joiner.Next(file);
      if (form != 0) {
        const int rc = common::WriteJsonObject(file, {{"sn_r", route.GetShortName()}, {"nc_r", cycles}});
        if (rc < 0) return rc;
      } else {
        std::fprintf(file, "%s%c%d\n", route.GetShortName().c_str(), separator, cycles);
      }
    }
    return 0;
  }, message);
}

}  // namespace fleetplan
