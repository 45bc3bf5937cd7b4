#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json/json_writer.h"
#include "common/table/table_descriptor.h"

namespace common {

// Table forms of the writers: the text table, its JSON twin, or the JSON twin converted
// back into the text table.
enum TableForm : int { kTextForm = 0, kJsonForm = 1, kJsonToTextForm = 2 };

// The values of one record in the order of its table's fields, then its numbered arrays.
// Text arrays are kept by the record; number arrays are borrowed and must outlive it.
class TableRecord {
 public:
  // The next scalar: a text, a character, an integer or a real.
  template <class T>
  void Add(T&& value) {
    scalars_.emplace_back(std::forward<T>(value));
  }
  void AddArray(JsonArray values) {
    arrays_.push_back(values);
    arrayKeys_.emplace_back();
  }
  // An array under a key of its own (JSON form), for records whose arrays are named by what
  // they belong to ("a_2", "k1_1_3"); in text form it is one more row.
  void AddArray(std::string key, JsonArray values) {
    arrays_.push_back(values);
    arrayKeys_.push_back(std::move(key));
  }
  // A row of names; an empty name is written "-1".
  void AddNames(std::vector<std::string> names);

  // The record as its text rows (scalars on the first row, one row per array) or as its
  // JSON object, keys from the table. 0 or WriteJsonObject's negative code.
  int Write(std::FILE* file, const TableDescriptor& table, int form, char separator) const;
  // The same with every array under the keys of the numbered arrays ("c_r_1", "c_r_2", ...),
  // for a record that holds its rows numbered in place of its array fields.
  int WriteNumbered(std::FILE* file, const TableDescriptor& table, int form, char separator) const;
  std::string TextRows(char separator) const;

 private:
  int WriteAs(std::FILE* file, const TableDescriptor& table, int form, char separator, bool numbered) const;

  std::vector<JsonScalar> scalars_;
  std::vector<JsonArray> arrays_;
  std::vector<std::string> arrayKeys_;  // empty: the key of the table's field
  std::deque<std::vector<std::string>> names_;
};

// Writes the table body: the text rows (form 0) or the elements' JSON objects (form 1).
// 0 or a negative code.
using TableBody = std::function<int(std::FILE* file)>;

// The frame shared by the table writers: the file at `path` opened with `mode`, the header
// lines (header flag set, form not 1), then the body (forms 0 and 1, form 1 inside the table
// key line and "]}\n") or the ".json" twin converted into text rows (form 2). With mode "w"
// the table is written beside the old file and renamed into place only when complete, so a
// failure leaves the old file as it was. 0, the body's or the conversion's negative code, or
// table.cannotWrite; the message (when asked) names the file: "Cannot create file <%s>" when
// it could not be opened or put in its place (a directory there), "Cannot write file <%s>"
// when it could not be written whole.
int WriteTable(const std::string& path, const char* mode, char separator, int form, bool header,
               const TableDescriptor& table, const TableBody& body, std::string* message);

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

// WriteTable of a list of elements (null entries skipped): each element that `fill(element,
// record)` accepts (true) is written as its record, the JSON objects joined by ",\n".
template <class List, class Fill>
int WriteRecords(const std::string& path, const char* mode, char separator, int form, bool header,
                 const TableDescriptor& table, const List& list, Fill fill, std::string* message) {
  return WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    ObjectJoiner joiner(form);
    for (const auto& element : list) {
      if (!element) continue;
      TableRecord record;
      if (!fill(*element, record)) continue;
      joiner.Next(file);
      if (const int rc = record.Write(file, table, form, separator); rc < 0) return rc;
    }
    return 0;
  }, message);
}

// Text of a list of names joined by the separator; an empty name is written "-1".
std::string JoinNames(const std::vector<std::string>& names, char separator);
// Numbers in their shortest read-back form joined by the separator.
std::string JoinNumbers(std::span<const float> values, char separator);
std::string JoinNumbers(std::span<const int32_t> values, char separator);

}  // namespace common
