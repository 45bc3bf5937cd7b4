// The route tables (routes, drive indicators, old charging stations, repetition) and the
// JSON twins come next; until then their steps read nothing and succeed.
#include <cstdio>

#include "fleetplan/problem.h"
#include "fleetplan/route.h"

namespace fleetplan {

void TProblem::ClearRoutes() { routes_.clear(); }

int TProblem::ImportRoutes(char, std::string*) { return 0; }
int TProblem::ImportERoutes(char, std::string*) { return 0; }
int TProblem::ImportRoutesStations(char, std::string*) { return 0; }
int TProblem::ImportRoutesCycles(char, std::string*) { return 0; }
int TProblem::FormMatrV() { return 0; }
void TProblem::FormRouteOrder() {}
void TProblem::MarkOldChargingNodes(std::vector<uint8_t>&) const {}
void TProblem::SetRoutesBusType(std::span<const int32_t>) {}
void TProblem::PrintRouteInfo(std::FILE*, bool, const TRoute&) const {}

int TProblem::ExportRoutes(char, const std::string&, const char*, int, bool, std::string*) { return 0; }
int TProblem::ExportERoutes(char, const std::string&, const char*, int, bool, std::string*) { return 0; }
int TProblem::ExportRoutesStations(char, const std::string&, const char*, int, bool, std::string*) {
  return 0;
}
int TProblem::ExportRoutesCycles(char, const std::string&, const char*, int, bool, std::string*) {
  return 0;
}

}  // namespace fleetplan
