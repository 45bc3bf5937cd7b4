/*
 * Joins a folder text and a name into one path, adding '/' only where the folder lacks one.
 */
#include "platform/paths.h"

namespace platform {

void EnsureTrailingSeparator(std::string& dir) {
  // An empty folder stays empty, so JoinPath("", "a.pdf") gives "a.pdf", not "/a.pdf".
  if (!dir.empty() && dir.back() != kPathSeparator) dir.push_back(kPathSeparator);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  EnsureTrailingSeparator(path);
  path.append(name);
  return path;
}

}  // namespace platform
