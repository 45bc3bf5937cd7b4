// The problem's parameters read alone, and written together with the routes.
#include <cstdio>

#include "common/debug_log.h"
#include "common/file_names.h"
#include "common/sprintf.h"
#include "fleetplan/problem.h"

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
