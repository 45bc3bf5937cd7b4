#pragma once
#include <cstdio>
#include <span>
#include <string>

#include "common/schedule/departure_schedule.h"

namespace common {

// Names of scheduled departures. `records` are sorted by slot; each record's group indexes
// `names`. A record whose group has no name (-1 or outside `names`) makes the call return
// false before anything is written.

// Appends to `out`: text form, the names joined by `separator`; JSON form, the line
// "\"t\": [" and then the quoted names joined by ',' and closed by ']' on one line.
bool PrintDepartures(std::string& out, char separator, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json);

// Writes to an open file: text form, one name a line; JSON form, the text above and "\n".
bool PrintDepartures(std::FILE* file, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json);

// Creates the result file: text form, an empty line, the title and one name a line; JSON
// form, the object {"t": [...]} in the twin whose path replaces the last three characters
// of `path` by "json" (`path` is changed to it). False when a name is missing or the file
// cannot be written; `created` (when given) tells whether the file was created, so a caller
// can tell a file that could not be created from one that could not be written whole.
bool WriteDepartures(std::string& path, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json, bool* created = nullptr);

// Spreads counts[i] departures of the group names[i] over the slots and writes the order to
// `path` and to its JSON twin; `path` ends holding the twin's path. True when a schedule was
// found and both files were written; false also for refused counts (see SpreadDepartures)
// and for fewer names than counts.
bool OrderDepartures(std::string& path, std::span<const int> counts,
                     std::span<const std::string> names);

}  // namespace common
