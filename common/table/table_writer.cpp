/*
 * Writes tables and their records. WriteTable writes the header and then either the JSON twin
 * converted to text or the rows of the body, and it puts a ".new" file in place only once it is
 * fully written and closed. TableRecord collects a record's scalars and arrays. It writes them as
 * text rows or as a JSON object keyed by the descriptor, with numbered keys for extra arrays.
 */
#include "common/table/table_writer.h"

#include <type_traits>

#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace common {

std::string JsonTwinPath(const std::string& path) {
  // Swaps the last three characters for "json": "graph.txt" becomes "graph.json"; a shorter path
  // only gains "json".
  if (path.size() < 3) return path + "json";
  return path.substr(0, path.size() - 3) + "json";
}

int WriteTable(const std::string& path, const char* mode, char separator, int form, bool header,
               const TableDescriptor& table, const TableBody& body, std::string* message) {
  // Only a mode starting with 'w' replaces the file; any other mode writes into the file itself.
  const bool replace = mode && mode[0] == 'w';
  // A replaced table is written beside the old one first.
  const std::string target = replace ? path + ".new" : path;
  platform::FilePtr file = platform::OpenFile(target, mode ? mode : "w");
  if (!file) {
    if (message) *message = common::Sprintf("Cannot create file <%s>", path.c_str());
    return table.cannotWrite;
  }
  // The file is closed before removal; a partial ".new" file is dropped, while an appended file
  // keeps what was written.
  auto fail = [&](int code) {
    file.reset();
    if (replace) platform::RemoveFile(target);
    return code;
  };

  // Form 1 is JSON, which has no comment lines.
  if (header && form != 1) {
    for (std::string_view line : table.header) {
      std::fwrite(line.data(), 1, line.size(), file.get());
      std::fputc('\n', file.get());
    }
  }
  int rc = 0;
  // Form 2 writes no body: its rows come from converting the table's JSON twin, and the
  // converter's message is used as it stands.
  if (form == 2) {
    std::string text;
    rc = common::JsonFileToText(JsonTwinPath(path), file.get(), table.JsonFieldsOf(), separator,
                                table.IsList(), text);
    if (rc < 0 && message) *message = text;
  } else {
    if (form == 1 && table.IsList()) common::WriteJsonTableStart(file.get(), table.tableKey);
    rc = body ? body(file.get()) : 0;
    // A message the body already left is kept.
    if (rc < 0 && message && message->empty()) {
      *message = common::Sprintf("Cannot write table <%s> (error %d)", path.c_str(), rc);
    }
    if (rc >= 0 && form == 1 && table.IsList()) common::WriteJsonTableEnd(file.get());
  }
  if (rc < 0) return fail(rc);

  // Errors while writing and while closing both count; either one removes the new file and returns
  // the table's cannotWrite code.
  const bool written = std::ferror(file.get()) == 0;
  const bool closed = platform::CloseFile(file);
  const bool whole = written && closed;
  if (!whole || (replace && !platform::RenameFile(target, path))) {
    // A table written whole that cannot take its place (a directory there) was not created.
    if (message) *message = common::Sprintf(whole ? "Cannot create file <%s>" : "Cannot write file <%s>", path.c_str());
    if (replace) platform::RemoveFile(target);
    return table.cannotWrite;
  }
  return 0;
}

void TableRecord::AddNames(std::vector<std::string> names) {
  for (std::string& name : names) {
    // An empty name is written as "-1", as in JoinNames, so no field comes out empty.
    if (name.empty()) name = "-1";
  }
  // The names are kept in the record, so the array added next refers to storage that the record
  // owns.
  names_.push_back(std::move(names));
  AddArray(std::span<const std::string>(names_.back()));
}

namespace {

void AppendText(std::string& row, const std::string& text) { row += text; }
void AppendText(std::string& row, char c) { row += c; }
template <class Number>
void AppendText(std::string& row, Number value) {
  if constexpr (std::is_floating_point_v<Number>) {
    common::AppendShortest(row, value);
  } else {
    row += std::to_string(value);
  }
}

}  // namespace

std::string TableRecord::TextRows(char separator) const {
  std::string rows;
  for (size_t i = 0; i < scalars_.size(); ++i) {
    if (i > 0) rows += separator;
    std::visit([&](const auto& value) { AppendText(rows, value); }, scalars_[i]);
  }
  // A record without scalars gets no first row; every array gets a row of its own, and an empty
  // array gives an empty line.
  if (!scalars_.empty()) rows += '\n';
  for (const JsonArray& array : arrays_) {
    std::visit([&](const auto& values) {
      for (size_t k = 0; k < values.size(); ++k) {
        if (k > 0) rows += separator;
        AppendText(rows, values[k]);
      }
    }, array);
    rows += '\n';
  }
  return rows;
}

int TableRecord::Write(std::FILE* file, const TableDescriptor& table, int form, char separator) const {
  return WriteAs(file, table, form, separator, false);
}

int TableRecord::WriteNumbered(std::FILE* file, const TableDescriptor& table, int form, char separator) const {
  return WriteAs(file, table, form, separator, true);
}

int TableRecord::WriteAs(std::FILE* file, const TableDescriptor& table, int form, char separator,
                         bool numberedOnly) const {
  if (!file) return kJsonNoFile;
  if (form == kTextForm) {
    const std::string rows = TextRows(separator);
    // A short write counts as kJsonNoFile, like a missing file.
    return std::fwrite(rows.data(), 1, rows.size(), file) == rows.size() ? 0 : kJsonNoFile;
  }
  std::vector<JsonField> scalars;
  std::vector<JsonArrayField> arrays;
  size_t numbered = 0;
  for (const TableField& field : table.fields) {
    // Descriptor fields and stored values are paired by position; array fields stop being paired
    // at the first array that has its own key.
    if (!field.array && scalars.size() < scalars_.size()) {
      scalars.emplace_back(std::string(field.key), scalars_[scalars.size()]);
    } else if (field.array && !numberedOnly && arrays.size() < arrays_.size() &&
               arrayKeys_[arrays.size()].empty()) {
      arrays.emplace_back(std::string(field.key), arrays_[arrays.size()]);
    }
  }
  // Arrays left over take their own key or the numbered prefix with a running count: with prefix
  // "ct_pb_" and numberedOnly, three unkeyed arrays become ct_pb_1, ct_pb_2 and ct_pb_3.
  while (arrays.size() < arrays_.size()) {
    const std::string& key = arrayKeys_[arrays.size()];
    arrays.emplace_back(key.empty() ? std::string(table.numbered.prefix) + std::to_string(++numbered) : key,
                        arrays_[arrays.size()]);
  }
  return WriteJsonObject(file, scalars, arrays);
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
    // Reals are written in the shortest form that reads back the same, as in the text rows.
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

}  // namespace common
