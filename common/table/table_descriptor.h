#pragma once
#include <span>
#include <string>
#include <string_view>

#include "common/json/json_to_text.h"

namespace common {

// One field of a table record. The scalars of a record share its first row, in field
// order; every array field is a row of its own, in field order after them.
struct TableField {
  std::string_view key;  // JSON key
  char type = 'f';       // s text, c character, h i integer, f d real
  bool array = false;
  bool required = true;  // arrays only: an optional one may be missing from a JSON record
  bool emptyRow = false;  // optional arrays only: missing or empty, it is an empty row (JsonArrayKey)
};

// Arrays that a record holds once per station type or per e-bus type ("ct_pb_1",
// "ct_pb_2", ...), one row each after the rows of the fields. They are numbered from 1
// without a gap; a record holds as many as its element needs, at most `maxCount`.
struct NumberedArrays {
  std::string_view prefix;  // "ct_pb_"; empty when the table has none
  char type = 'f';
  int maxCount = 256;
  // Or a group of arrays per number ("a_1", "b_1", ...; JsonNumberedArrays::group).
  std::span<const std::string_view> group = {};
  int levels = 1;
};

// Everything about one table's files: its text table, its JSON twin and its object in the
// combined file. The readers, the writers and the JSON conversion all work from it, so a
// table is described once.
struct TableDescriptor {
  std::string_view textFile;  // "graph.txt"
  std::string_view jsonFile;  // "graph.json"
  // Rows of one record; 0 when the length follows from the element (numbered arrays).
  int rowsPerRecord = 1;
  std::span<const std::string_view> header;  // comment lines above the rows
  std::string_view object;                   // member of the combined file
  std::string_view tableKey;                 // "NN"; empty for a single record ("probl.json")
  std::span<const TableField> fields;
  NumberedArrays numbered = {};
  bool required = true;            // the text import cannot run without it
  bool requiredInCombined = true;  // a combined file without it is refused
  int cannotWrite = -1;            // code when its file cannot be created or written
  // Every array that a record must hold gives one row of it: an empty one is refused by the
  // JSON conversion, naming the array and the record (JsonFields::refuseEmptyArrays).
  bool refuseEmptyArrays = false;
  std::string_view nameKey;  // the text field that names a record in that message ("sn_j")

  bool IsList() const { return !tableKey.empty(); }
  // The type letters of the scalar fields in field order: the layout of a record's first row
  // as the text-row parser takes it ("ssff" for full name, short name and two reals).
  std::string ScalarTypes() const;
  // The field lists of the JSON-to-text conversion.
  JsonFields JsonFieldsOf() const;
};

// Converts the JSON text of the table into the rows of its text table, appended to
// `lines`. 0 or the converter's negative code; the message names `source` (a file path or
// "<object> in <combined file>").
int JsonToTableLines(const TableDescriptor& table, std::string_view json, std::string_view source,
                     char separator, std::string& lines, std::string& message);

}  // namespace common
