#pragma once
#include <QString>
#include <string_view>

namespace shell {

// Puts `content` into the file at `path` whole, or leaves what was there as it was. A regular
// file, or one that does not exist yet, is written beside itself under a temporary name and
// renamed over the old file only when complete; through a link, the file the link points to is
// replaced and the link kept; an old file keeps its permissions. A device or a FIFO (also
// through a link) is written directly, every write checked: it is never replaced or removed.
bool WriteWholeFile(const QString& path, std::string_view content);

}  // namespace shell
