/*
 * Writes a run's messages into "errors.out" files. WriteErrorsFile is the only writer: it either
 * appends the joined text through platform::AppendWhole or replaces the file piece by piece. The
 * report functions build their message and choose which directory's file receives it.
 */
#include "common/report/run_reports.h"

#include <cstdio>

#include "common/text/file_names.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace common {

bool WriteErrorsFile(const std::string& path, std::initializer_list<std::string_view> text, bool append) {
  if (append) {
    std::string whole;
    for (const std::string_view piece : text) whole += piece;
    return platform::AppendWhole(path, whole);
  }
  platform::RemoveFile(path);
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return false;
  bool written = true;
  for (const std::string_view piece : text)
    written = std::fwrite(piece.data(), 1, piece.size(), file.get()) == piece.size() && written;
  // The close is checked too, since buffered data may fail to reach the disk only when the file is
  // closed.
  written = platform::CloseWrittenFile(file) && written;
  if (!written) platform::RemoveFile(path);
  return written;
}

int CheckRunDirectories(const std::string& dataDir, const std::string& settingsDir) {
  int code = 0;
  // Both checks always run, so both directories unusable gives 3 and both messages.
  if (!dataDir.empty() && !platform::IsUsableDirectory(dataDir)) code |= 1;
  if (!settingsDir.empty() && !platform::IsUsableDirectory(settingsDir)) code |= 2;
  if (code == 0) return 0;
  std::string text;
  if (code & 1) text += "No directory <" + dataDir + ">\n";
  if (code & 2) text += "No directory <" + settingsDir + ">\n";
  WriteErrorsFile("errors.out", {text});
  return code;
}

void ReportUnusableDataDirectory(const std::string& dataDir) {
  // Only the kNotAccessible state counts as an existing directory; every other state is reported
  // as missing.
  const bool exists = platform::CheckDirectory(dataDir) == platform::DirectoryState::kNotAccessible;
  WriteErrorsFile("errors.out", {"Directory <", dataDir, exists ? "> cannot be written.\n" : "> does not exist.\n"});
}

bool ReportRunError(std::string dataDir, const std::string& message) {
  // dataDir is taken by value because MakeFileName appends the trailing '/' to the string it is
  // given.
  return WriteErrorsFile(MakeFileName(dataDir, "errors.out"), {message, "\n"});
}

void ReportInternalError(std::string dataDir, const char* what) {
  WriteErrorsFile(MakeFileName(dataDir, "errors.out"), {"Internal error: ", what, "\n"});
}

}  // namespace common
