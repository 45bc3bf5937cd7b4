/*
 * Checks directories with stat and access, reads the current directory through a growing buffer,
 * and makes temporary directories with mkdtemp.
 */
#include "platform/directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

bool IsUsableDirectory(const std::string& path) { return CheckDirectory(path) == DirectoryState::kUsable; }

DirectoryState CheckDirectory(const std::string& path) {
  if (path.empty()) return DirectoryState::kMissing;
  struct stat st {};
  // A failed stat and a non-directory both count as missing.
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DirectoryState::kMissing;
  return ::access(path.c_str(), R_OK | W_OK | X_OK) == 0 ? DirectoryState::kUsable : DirectoryState::kNotAccessible;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // On ERANGE the buffer doubles from 4096 until the path fits; any other error gives empty.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

std::string MakeTempDirectory(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = tmp && *tmp ? tmp : "/tmp";
  if (pattern.back() != '/') pattern += '/';
  pattern.append(prefix);
  pattern += "XXXXXX";
  // mkdtemp fills the X characters in place, making pattern the new path.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace platform
