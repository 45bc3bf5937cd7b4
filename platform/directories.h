#pragma once
#include <string>
#include <string_view>

namespace platform {

// True when the path exists, is a directory, and is readable, writable and searchable.
bool IsUsableDirectory(const std::string& path);

// Why a directory can or cannot be used: it is usable (as IsUsableDirectory), there is no
// directory of that name, or it exists but cannot be read, written or searched.
enum class DirectoryState { kUsable, kMissing, kNotAccessible };
DirectoryState CheckDirectory(const std::string& path);

// The process's current directory ("" when it cannot be determined).
std::string CurrentDirectory();

// Creates a new directory with a unique name that starts with the prefix, in the system's
// temporary directory ($TMPDIR, else /tmp); returns its path, "" when it cannot be created.
std::string MakeTempDirectory(std::string_view prefix);

}  // namespace platform
