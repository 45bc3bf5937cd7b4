/*
 * Supplies battplanview's string table as a constant array of id and text pairs, handed out as a
 * span over static storage that stays valid for the whole run.
 */
#include "resources/battplanview_resources.h"

namespace resources {
namespace {

constexpr shell::TStringEntry kBattplanviewStrings[] = {
    {1650, "BATTPLAN"},
    {1655, "No solution is found"},
    {1656, "Error in input data. Details are in file <%s%c%s>."},
    {1657, "Input data are incompatible. No feasible variants of batteries for e-buses."},
    {1658, "Error in input data. Details are in file <errors.out>."},
    {1659, "The plan is being computed..."},
    {1660, "The plan is being computed; the program closes when it is done."},
};

}  // namespace

// The span covers all 7 entries, from the caption 1650 to 1660.
std::span<const shell::TStringEntry> BattplanviewStrings() { return kBattplanviewStrings; }

}  // namespace resources
