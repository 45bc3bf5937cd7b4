/*
 * Writes one table file and builds the separator-joined text rows that table writers put in it.
 * WriteTable opens the file, writes the text headers, then either calls the caller's body or
 * converts the JSON twin into text rows. It then checks the stream and the close. With a mode
 * starting with 'w' it writes to "<path>.new" and renames that onto the path only after all of
 * this succeeds; on any failure it deletes the ".new" file. The Join helpers put the separator
 * only between items, never at the end.
 */
#include "fleetplan/table_writer.h"

#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace fleetplan {

// Drops the last three characters whatever they are, so "buses.txt" gives "buses.json"; a path
// shorter than three characters gets "json" appended, so "ab" gives "abjson".
std::string JsonTwinPath(const std::string& path) {
  if (path.size() < 3) return path + "json";
  return path.substr(0, path.size() - 3) + "json";
}

int WriteTable(const std::string& path, const char* mode, char separator, int form, bool header,
               const TableFormat& format, const TableBody& body, std::string* message) {
  // Only a mode beginning with 'w' is written through the ".new" file; an append mode such as "a"
  // writes straight into the path.
  const bool replace = mode && mode[0] == 'w';
  // A replaced table is written beside the old one first.
  const std::string target = replace ? path + ".new" : path;
  platform::FilePtr file = platform::OpenFile(target, mode ? mode : "w");
  if (!file) {
    if (message) *message = common::Sprintf("Cannot open file <%s>", path.c_str());
    return format.openError;
  }
  // Closes the stream before deleting the ".new" file, so the delete does not run on an open file;
  // the file at path is not touched.
  auto fail = [&](int code) {
    file.reset();
    if (replace) platform::RemoveFile(target);
    return code;
  };

  // Form 1 is JSON, so text header lines would break it.
  if (header && form != 1) {
    for (std::string_view line : format.headers) {
      std::fwrite(line.data(), 1, line.size(), file.get());
      std::fputc('\n', file.get());
    }
  }
  int rc = 0;
  if (form == 2) {
    std::string text;
    // In form 2 the body is never called; the rows come from the JSON twin of path, and on failure
    // the converter's text becomes the message.
    rc = common::JsonFileToText(JsonTwinPath(path), file.get(), format.jsonFields, separator,
                                !format.jsonKey.empty(), text);
    if (rc < 0 && message) *message = text;
  } else {
    if (form == 1 && !format.jsonKey.empty()) common::WriteJsonTableStart(file.get(), format.jsonKey);
    rc = body ? body(file.get()) : 0;
    // A message the body already set is kept; the generic one is used only when none was given.
    if (rc < 0 && message && message->empty()) {
      *message = common::Sprintf("Cannot write table <%s> (error %d)", path.c_str(), rc);
    }
    // The closing part of the JSON table is written only after a successful body; a failed body's
    // file is deleted anyway.
    if (rc >= 0 && form == 1 && !format.jsonKey.empty()) common::WriteJsonTableEnd(file.get());
  }
  if (rc < 0) return fail(rc);

  // The stream's error flag is read before fclose, which ends the stream. release() hands the
  // pointer to fclose, so the FilePtr does not close it a second time.
  const bool written = std::ferror(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  // The rename is tried only after a clean write and close. If it fails, the ".new" file is
  // deleted and the old file stays as it was.
  if (!written || !closed || (replace && !platform::RenameFile(target, path))) {
    if (message) *message = common::Sprintf("Cannot write file <%s>", path.c_str());
    if (replace) platform::RemoveFile(target);
    return format.openError;
  }
  return 0;
}

std::string JoinNames(const std::vector<std::string>& names, char separator) {
  std::string row;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) row += separator;
    row += names[i].empty() ? std::string("-1") : names[i];
  }
  return row;
}

std::string JoinNumbers(std::span<const float> values, char separator) {
  std::string row;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) row += separator;
    common::AppendShortest(row, values[i]);
  }
  return row;
}

std::string JoinNumbers(std::span<const int32_t> values, char separator) {
  std::string row;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) row += separator;
    row += std::to_string(values[i]);
  }
  return row;
}

}  // namespace fleetplan
