// The problem's own parameters read alone, the writer of "stations.txt" and the writer of
// the parameters with the routes.
#include <cstdio>

#include "common/debug_log.h"
#include "common/file_names.h"
#include "common/json_writer.h"
#include "common/sprintf.h"
#include "common/station.h"
#include "fleetplan/json_twins.h"
#include "fleetplan/problem.h"
#include "platform/files.h"

namespace fleetplan {

int TProblem::ImportParamOnly(char separator) {
  Clear();
  ResetErrorState();
  WriteError({});
  const int rc = ImportParam(separator, &ErrorMessage());
  if (rc < 0) {
    common::DebugPrintf("TProblem::Import after ImportParam ret=%d dir=<%s>\n", rc,
                        DataDir().c_str());
    std::string message = ErrorMessage();
    if (rc != common::kCannotOpenTable) message += "\nin file <" + CurrentFile() + ">";
    WriteError(message, "TProblem::ImportParamOnly");
  }
  return rc;
}

int TProblem::ExportStations(char separator, const std::string& fileName, const char* mode,
                             int form, bool header, std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  std::string text;
  auto fail = [&](int code) {
    if (message) *message = text;
    return code;
  };
  const JsonTwin& twin = TwinOf(Table::kStations, params_.form_ind);
  if (form == kJsonToTextForm) {
    const std::string jsonPath = path.substr(0, path.size() < 3 ? 0 : path.size() - 3) + "json";
    const int rc = ConvertJsonTwin(twin, jsonPath, path, mode, separator, header, text);
    return rc == 0 ? 0 : fail(rc);
  }
  platform::FilePtr file = platform::OpenFile(path, mode);
  text = common::Sprintf("Cannot open file <%s>\n", path.c_str());
  if (!file) return fail(kStationsCannotWrite);
  bool ok = true;
  if (form == kJsonForm) {
    ok = common::WriteJsonTableStart(file.get(), "C");
    for (size_t i = 0; ok && i < Stations().size(); ++i) {
      if (i > 0)
        ok = std::fwrite(common::kJsonObjectSeparator.data(), 1,
                         common::kJsonObjectSeparator.size(),
                         file.get()) == common::kJsonObjectSeparator.size();
      ok = ok && Stations()[i]->ToJson(file.get(), separator, true) == 0;
    }
    ok = ok && common::WriteJsonTableEnd(file.get());
  } else {
    if (header) {
      for (std::string_view line : twin.header)
        ok = ok && std::fprintf(file.get(), "%.*s\n", static_cast<int>(line.size()), line.data()) > 0;
    }
    for (size_t i = 0; ok && i < Stations().size(); ++i)
      ok = Stations()[i]->ToJson(file.get(), separator, false) == 0;
  }
  if (std::fclose(file.release()) != 0) ok = false;
  if (!ok) {
    text = common::Sprintf("Cannot write file <%s>\n", path.c_str());
    return fail(kStationsCannotWrite);
  }
  return 0;
}

int TProblem::WriteParamAndRoutes(std::string_view paramFile, std::string_view routesFile,
                                  const char* mode, char separator, int form, bool header,
                                  std::string* message) {
  if (!paramFile.empty()) {
    const int rc = ExportParam(separator, std::string(paramFile), mode, form, header, message);
    if (rc != 0) return rc;
  }
  if (routesFile.empty()) return 0;
  if (const int rc = ExportRoutes(separator, std::string(routesFile), mode, form, header, message);
      rc != 0)
    return rc;
  // The indicators go beside the routes, in the routes table's form ("eroutes.txt" for text).
  const size_t dot = routesFile.rfind('.');
  const std::string eroutes =
      "eroutes" + std::string(dot == std::string_view::npos ? ".txt" : routesFile.substr(dot));
  return ExportERoutes(separator, eroutes, mode, form, header, message);
}

}  // namespace fleetplan
