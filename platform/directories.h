#pragma once
#include <string>

namespace platform {

// True when the path exists, is a directory, and is readable, writable and searchable.
bool IsUsableDirectory(const std::string& path);

// The process's current directory ("" when it cannot be determined).
std::string CurrentDirectory();

}  // namespace platform
