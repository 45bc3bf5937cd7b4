/*
 * Derives from a table descriptor the converter's field lists and the scalar layout of a record's
 * first row, and runs the JSON-to-text conversion with the source added to any failure message.
 */
#include "common/table/table_descriptor.h"

#include "common/text/sprintf.h"

namespace common {

JsonFields TableDescriptor::JsonFieldsOf() const {
  JsonFields json;
  for (const TableField& field : fields) {
    if (field.array) {
      json.arrays.emplace_back(std::string(field.key), field.type, field.required, field.emptyRow);
    } else {
      json.scalars.emplace_back(std::string(field.key), field.type);
    }
  }
  // Numbered arrays are set only when the table has a prefix or a group; otherwise json.numbered
  // stays as constructed.
  if (!numbered.prefix.empty() || !numbered.group.empty()) {
    json.numbered = JsonNumberedArrays{std::string(numbered.prefix), numbered.type, numbered.maxCount};
    for (std::string_view start : numbered.group) json.numbered.group.emplace_back(start);
    json.numbered.levels = numbered.levels;
  }
  json.refuseEmptyArrays = refuseEmptyArrays;
  json.nameKey = std::string(nameKey);
  return json;
}

std::string TableDescriptor::ScalarTypes() const {
  std::string types;
  for (const TableField& field : fields) {
    if (!field.array) types.push_back(field.type);
  }
  return types;
}

int JsonToTableLines(const TableDescriptor& table, std::string_view json, std::string_view source,
                     char separator, std::string& lines, std::string& message) {
  const int rc = JsonTextToText(json, lines, table.JsonFieldsOf(), separator, table.IsList(), message);
  if (rc < 0) {
    // The converter's own text comes first, so the source ends the message as " in file
    // <graph.json>".
    AppendSprintf(message, " in file <%.*s>\n", static_cast<int>(source.size()), source.data());
  }
  return rc;
}

}  // namespace common
