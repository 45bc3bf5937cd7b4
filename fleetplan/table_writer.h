#pragma once
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_to_text.h"

namespace fleetplan {

// How one table is written in each form: its text header lines (the list of its JSON twin,
// json_twins.h), its JSON table key (none for a single object such as "probl.json") and the
// fields of its ".json" twin.
struct TableFormat {
  std::span<const std::string_view> headers;
  std::string_view jsonKey;
  common::JsonFields jsonFields;
  int openError = -1;  // the writer's code when its file cannot be opened or written
};

// Writes the table body: the text rows (form 0) or the elements' JSON objects (form 1).
// 0 or a negative code.
using TableBody = std::function<int(std::FILE* file)>;

// The frame shared by the table writers: the file at `path` opened with `mode`, the header
// lines (header flag set, form not 1), then the body (forms 0 and 1, form 1 inside the table
// key line and "]}\n") or the ".json" twin converted into text rows (form 2). With mode "w"
// the table is written beside the old file and renamed into place only when complete, so a
// failure leaves the old file as it was. 0, the body's or the conversion's negative code, or
// format.openError; the message (when asked) names the file.
int WriteTable(const std::string& path, const char* mode, char separator, int form, bool header,
               const TableFormat& format, const TableBody& body, std::string* message);

// The path of a table's JSON twin: the last three characters ("txt") become "json".
std::string JsonTwinPath(const std::string& path);

// Joins JSON objects with ",\n"; in text form it writes nothing.
class ObjectJoiner {
 public:
  explicit ObjectJoiner(int form) : json_(form != 0) {}
  void Next(std::FILE* file) {
    if (json_ && !first_) std::fputs(",\n", file);
    first_ = false;
  }

 private:
  bool json_;
  bool first_ = true;
};

// Writes every element of a list (null entries skipped) with `write(element)`, the JSON
// objects joined by ",\n"; the first negative result ends the loop and is returned.
template <class List, class Write>
int WriteEach(std::FILE* file, int form, const List& list, Write write) {
  ObjectJoiner joiner(form);
  for (const auto& element : list) {
    if (!element) continue;
    joiner.Next(file);
    if (const int rc = write(*element); rc < 0) return rc;
  }
  return 0;
}

// WriteTable of a list: the body writes every element with `write(file, element)`.
template <class List, class Write>
int WriteListTable(const std::string& path, const char* mode, char separator, int form, bool header,
                   const TableFormat& format, const List& list, Write write, std::string* message) {
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    return WriteEach(file, form, list, [&](const auto& element) { return write(file, element); });
  }, message);
}

// Text of a list of names joined by the separator; an empty name is written "-1".
std::string JoinNames(const std::vector<std::string>& names, char separator);
// Numbers in their shortest read-back form joined by the separator.
std::string JoinNumbers(std::span<const float> values, char separator);
std::string JoinNumbers(std::span<const int32_t> values, char separator);

}  // namespace fleetplan
