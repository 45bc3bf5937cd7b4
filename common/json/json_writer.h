#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace common {

// The JSON object of one element, one field per line:
//
//   {
//     "fn_c": "Fast",
//     "po_c": 150,
//     "v": [1,2,3]
//   }
//
// scalar fields first, then array fields; an array on one line, or in rows of `perRow`
// elements ("[1,2,3,\n4,5]"); an empty array is "[]". Keys and texts are escaped (JsonQuote),
// so whatever the names hold the file is valid JSON.
//
// Values by type:
//   text (std::string)        always a quoted JSON text; `format` is not used
//   char                      a digit is written bare (the drive indicators read as 0 and 1),
//                             any other character as a one-character text
//   int16_t, int32_t          "%d", or the caller's integer format
//   float, double             the shortest text that reads back to the same value, or the
//                             caller's real format (for reports); not finite: null
// A format takes one value ("%g", "%.2f", "%d"); a ',' at its end (the element separator of
// older formats) is dropped. A format that does not fit the value, or that gives no JSON
// number ("%x", "%+d"), is refused with kJsonBadFormat.

using JsonScalar = std::variant<std::string, char, std::int16_t, std::int32_t, float, double>;
using JsonArray = std::variant<std::span<const std::string>, std::span<const char>, std::span<const std::int16_t>,
                               std::span<const std::int32_t>, std::span<const float>, std::span<const double>>;

struct JsonField {
  JsonField(std::string key, JsonScalar value, std::string format = {})
      : key(std::move(key)), value(std::move(value)), format(std::move(format)) {}

  std::string key;
  JsonScalar value;
  std::string format;  // numbers only; empty: the default of the type
};

// The elements are not copied: the arrays must outlive the write.
struct JsonArrayField {
  JsonArrayField(std::string key, JsonArray values, std::string format = {}, int perRow = 0)
      : key(std::move(key)), values(values), perRow(perRow), format(std::move(format)) {}

  std::string key;
  JsonArray values;
  int perRow = 0;      // > 0: a line break after every perRow elements; otherwise one line
  std::string format;  // numbers only, as for JsonField
};

// Results of the object writers.
inline constexpr int kJsonNoFile = -1;      // no file, or writing it failed
inline constexpr int kJsonEmptyKey = -10;   // a field without a key
inline constexpr int kJsonBadFormat = -11;  // a format that does not fit its value

// Appends the object (ending in "}\n") to `out`. On kJsonEmptyKey or kJsonBadFormat the
// fields before the faulty one are written and the object is closed, so the text stays
// valid JSON; the result tells that it is short.
int AppendJsonObject(std::string& out, const std::vector<JsonField>& scalars,
                     const std::vector<JsonArrayField>& arrays = {});

// One array field of such an object without its indentation, `"key": [1,2,3]`, appended to
// `out`; for objects of another layout. 0, or kJsonEmptyKey or kJsonBadFormat with nothing
// appended.
int AppendJsonArrayField(std::string& out, const JsonArrayField& field);

// The same written to an open file. 0, kJsonEmptyKey, kJsonBadFormat or kJsonNoFile.
int WriteJsonObject(std::FILE* file, const std::vector<JsonField>& scalars,
                    const std::vector<JsonArrayField>& arrays = {});

// A JSON table file: "{ \"<key>\": [", the objects of the elements joined by
// kJsonObjectSeparator, then kJsonTableEnd. A table without elements is "{ \"<key>\": []}".
std::string JsonTableStart(std::string_view key);
inline constexpr std::string_view kJsonObjectSeparator = ",\n";
inline constexpr std::string_view kJsonTableEnd = "]}\n";

// Write JsonTableStart and kJsonTableEnd to an open file; false without a file or when
// writing fails.
bool WriteJsonTableStart(std::FILE* file, std::string_view key);
bool WriteJsonTableEnd(std::FILE* file);

}  // namespace common
