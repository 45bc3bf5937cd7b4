// The writers of the whole table set and of the parameters with the routes.
#include "common/text/file_names.h"
#include "fleetplan/problem/problem.h"
#include "platform/files.h"

namespace fleetplan {

namespace {

// Each name is its base plus ext; only the routes base depends on formInd. For example,
// Text(0).routes is "routesi.txt" and Json(1).routes is "routes.json".
TableNames Named(const char* ext, int formInd) {
  const std::string e = ext;
  TableNames n;
  n.probl = "probl" + e;
  n.stations = "stations" + e;
  n.buses = "buses" + e;
  n.cbuses = "cbuses" + e;
  n.graph = "graph" + e;
  n.transf = "transf" + e;
  n.routes = (formInd == 0 ? "routesi" : "routes") + e;
  n.nodes_nm = "nodes_nm" + e;
  n.nodes_st = "nodes_st" + e;
  n.nodes_ch_time = "nodes_ch_time" + e;
  n.croutes = "croutes" + e;
  n.tdepots = "tdepots" + e;
  n.buses1 = "buses1" + e;
  n.buses2 = "buses2" + e;
  n.kroutes = "kroutes" + e;
  n.eroutes = "eroutes" + e;
  return n;
}

}  // namespace

TableNames TableNames::Text(int formInd) { return Named(".txt", formInd); }
TableNames TableNames::Json(int formInd) { return Named(".json", formInd); }

// Gives every table the same file name; WriteAllTables pairs this with mode "a", so the tables
// land one after another in that file.
TableNames TableNames::AllIn(const std::string& name) {
  TableNames n;
  for (std::string* s : {&n.probl, &n.stations, &n.buses, &n.cbuses, &n.graph, &n.transf, &n.routes,
                         &n.nodes_nm, &n.nodes_st, &n.nodes_ch_time, &n.croutes, &n.tdepots,
                         &n.buses1, &n.buses2, &n.kroutes, &n.eroutes}) {
    *s = name;
  }
  return n;
}

// Runs the exporters in a fixed order. The run wrapper skips every exporter once rc is nonzero, so
// the first failure code is returned and later tables are not written.
int TProblem::WriteData(const TableNames& names, const char* mode, char separator, int form,
                        bool header, std::string* message) {
  int rc = 0;
  auto run = [&](auto&& write) {
    if (rc == 0) rc = write();
  };
  run([&] { return ExportParam(separator, names.probl, mode, form, header, message); });
  run([&] { return ExportStations(separator, names.stations, mode, form, header, message); });
  run([&] { return ExportBuses(separator, names.buses, mode, form, header, message); });
  run([&] { return ExportCBuses(separator, names.cbuses, mode, form, header, message); });
  run([&] {
    const std::string path = common::MakeFileName(DataDir(), names.graph);
    if (tables_.graph) return tables_.graph->Export(path, mode, separator, form, header, message);
    // A default TGraph exports only the table frame when no graph is loaded.
    const TGraph empty;  // no graph read yet (a JSON conversion): the frame alone
    return empty.Export(path, mode, separator, form, header, message);
  });
  run([&] { return ExportNodesStation(separator, names.nodes_st, mode, form, header, message); });
  run([&] { return ExportTransformers(separator, names.transf, mode, form, header, message); });
  run([&] { return ExportRoutes(separator, names.routes, mode, form, header, message); });
  run([&] {
    return ExportNodesStationTime(separator, names.nodes_ch_time, mode, form, header, message);
  });
  // The eroutes table depends on the problem's own form_ind, not on the formInd the names were
  // built with.
  if (tables_.params.form_ind == 0) {
    run([&] { return ExportERoutes(separator, names.eroutes, mode, form, header, message); });
  }
  run([&] { return ExportNodesOblige(separator, names.nodes_nm, mode, form, header, message); });
  run([&] { return ExportRoutesStations(separator, names.croutes, mode, form, header, message); });
  run([&] { return ExportDepots(separator, names.tdepots, mode, form, header, message); });
  run([&] { return ExportBusesType(1, separator, names.buses1, mode, form, header, message); });
  run([&] { return ExportBusesType(2, separator, names.buses2, mode, form, header, message); });
  run([&] { return ExportRoutesCycles(separator, names.kroutes, mode, form, header, message); });
  return rc;
}

// Text tables are written with headers and the given separator, and errors go to the problem's
// ErrorMessage.
int TProblem::ToTextFiles(char separator) {
  return WriteData(TableNames::Text(tables_.params.form_ind), "w", separator, kTextForm, true,
                   &ErrorMessage());
}

int TProblem::WriteAllTables(const std::string& fileName) {
  // The file is removed first because the writers append with "a" and would otherwise add to an
  // earlier run's content.
  platform::RemoveFile(common::MakeFileName(DataDir(), fileName));
  return WriteData(TableNames::AllIn(fileName), "a", ' ', kTextForm, false, &ErrorMessage());
}

// An empty paramFile skips the parameters and an empty routesFile skips the routes. Writing the
// routes always adds the eroutes table too, whatever form_ind holds.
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
  // The extension is taken from the last dot of routesFile: "routes.json" gives "eroutes.json",
  // and a name without a dot gives "eroutes.txt".
  const std::string eroutes =
      "eroutes" + std::string(dot == std::string_view::npos ? ".txt" : routesFile.substr(dot));
  return ExportERoutes(separator, eroutes, mode, form, header, message);
}

}  // namespace fleetplan
