/*
 * Supplies fleetplanview's string table: a static array of id and text pairs, returned as a span
 * that never outlives its storage.
 */
#include "resources/fleetplanview_resources.h"

namespace resources {
namespace {

// These are printf formats. %g takes a double, so 1706's set size must be passed as a double,
// while 1702 takes an int and then a double.
constexpr shell::TStringEntry kFleetplanviewStrings[] = {
    {1650, "FLEETPLAN"},
    {1700, "Found solution with total value %g"},
    {1701, "No solution is found"},
    {1702, "Found %d solutions with total value %g"},
    {1705, "Pareto optimal solutions are found"},
    {1706, "Pareto set: %g solutions"},
    {1707, "No report is written: the setting prn_sol=0 asks for none."},
    {1750, "No solution is found"},
    {1751, "Error in input data. Details are in file <%s%c%s>."},
    {1753, "Error in input data. Details are in file <errors.out>."},
};

}  // namespace

std::span<const shell::TStringEntry> FleetplanviewStrings() { return kFleetplanviewStrings; }

}  // namespace resources
