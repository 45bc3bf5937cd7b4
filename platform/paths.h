#pragma once
#include <string>
#include <string_view>

namespace platform {

constexpr char kPathSeparator = '/';

// Both '/' and '\' separate path components when a path is taken apart.
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Appends '/' to a non-empty directory text that does not end in '/'.
void EnsureTrailingSeparator(std::string& dir);

// dir + '/' + name; an empty dir gives the bare name.
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace platform
