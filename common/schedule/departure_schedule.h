#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace common {

// One departure of the level schedule. Group g with n departures wants its j-th departure
// near slot j*N/n; the window is where it may go for the current deviation.
struct DepartureSlot {
  int32_t windowStart = 0;  // earliest slot allowed (1-based)
  int32_t windowEnd = 0;    // latest slot allowed
  int32_t group = 0;         // index into the counts, or the caller's identifier of that group
  int32_t slot = 0;          // assigned slot 1..N; 0 while unassigned
};

// Sort predicates ("a goes before b"). Windows: by start, then end. Slots: by slot.
bool CompareWindows(const DepartureSlot& a, const DepartureSlot& b);
bool CompareSlots(const DepartureSlot& a, const DepartureSlot& b);

// Gives slots 1..records.size() to records whose windows are already set: the records are
// stable-sorted with CompareWindows (equal windows keep their order), then each slot t in
// turn goes to the unassigned record whose window holds t and ends first, ties to the one
// first in that order. True when every slot found a record; on false the slots are
// meaningless.
bool AssignSlotsInWindows(std::span<DepartureSlot> records);

// The records (resized to N = sum of counts) get the windows of deviation `a` in creation
// order (group by group, departure by departure) and the slots of AssignSlotsInWindows.
// `groupIds`, when not empty, holds one identifier per count, stored as each record's group.
// False when a window is empty, no assignment exists, or the input is refused (a negative
// count, a total of 0 or above INT32_MAX, groupIds of another size than counts).
bool AssignSlots(float a, std::vector<DepartureSlot>& records, std::span<const int> counts,
                 std::span<const int> groupIds = {});

// The level schedule: bisects on the deviation (to 1/N^2, from (N-m)/N up to (N-1)/N, or up
// to 1 when rounding closes a window at (N-1)/N) for the smallest one that AssignSlots
// accepts. On true the records hold that schedule sorted by slot, and `deviation` (second
// form) the deviation settled on. Refuses the input as AssignSlots does.
bool SpreadDepartures(std::vector<DepartureSlot>& records, std::span<const int> counts,
                      std::span<const int> groupIds = {});
bool SpreadDepartures(std::vector<DepartureSlot>& records, std::span<const int> counts,
                      std::span<const int> groupIds, float& deviation);

}  // namespace common
