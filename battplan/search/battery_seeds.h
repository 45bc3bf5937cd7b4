#pragma once
// The starting choices of the variant search above n_max_var.
#include <vector>

namespace battplan {

struct BatteryTables;

// Two starting choices at station type `station`, e-bus after e-bus: the largest and the
// smallest usable battery of each e-bus (by smax), as positions among its usable batteries.
// False when an e-bus has no usable battery there. `trace`: the debug bit 0x400.
bool SeedBatteryChoices(const BatteryTables& tables, std::vector<float>& points, int station, bool trace = false);

}  // namespace battplan
