// The problem's parameters written together with the routes.

#include "fleetplan/problem.h"

namespace fleetplan {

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
