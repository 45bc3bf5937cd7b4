#include "common/report/run_reports.h"

#include <cstdio>

#include "common/text/file_names.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace common {

int CheckRunDirectories(const std::string& dataDir, const std::string& settingsDir) {
  int code = 0;
  if (!dataDir.empty() && !platform::IsUsableDirectory(dataDir)) code |= 1;
  if (!settingsDir.empty() && !platform::IsUsableDirectory(settingsDir)) code |= 2;
  if (code == 0) return 0;
  platform::FilePtr file = platform::OpenFile("errors.out", "w");
  if (file) {
    if (code & 1) std::fprintf(file.get(), "No directory <%s>\n", dataDir.c_str());
    if (code & 2) std::fprintf(file.get(), "No directory <%s>\n", settingsDir.c_str());
  }
  return code;
}

void ReportUnusableDataDirectory(const std::string& dataDir) {
  const bool exists = platform::CheckDirectory(dataDir) == platform::DirectoryState::kNotAccessible;
  platform::FilePtr file = platform::OpenFile("errors.out", "w");
  if (file) {
    std::fprintf(file.get(), exists ? "Directory <%s> cannot be written.\n" : "Directory <%s> does not exist.\n",
                 dataDir.c_str());
  }
}

void ReportRunError(std::string dataDir, const std::string& message) {
  platform::FilePtr file = platform::OpenFile(MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "%s\n", message.c_str());
}

void ReportInternalError(std::string dataDir, const char* what) {
  platform::FilePtr file = platform::OpenFile(MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "Internal error: %s\n", what);
}

}  // namespace common
