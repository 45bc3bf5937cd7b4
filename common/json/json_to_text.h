#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json/json_reader.h"

namespace common {

// Conversion of JSON tables back into the lines of text tables, after which the ordinary
// text import runs. One object gives one line of its scalar fields (joined by the
// separator) and one line per array field, in the order of the field lists. Keys are
// matched whole, at the level of the object converted: "nv" is never found inside "nv_b",
// inside a text, or in a nested object. Texts are unescaped; numbers are copied as written.

// A scalar field: its key and type letter (s a text, c a character, any other letter a
// number). A character may also be given as a one-character text.
struct JsonScalarKey {
  JsonScalarKey(std::string key, char type) : key(std::move(key)), type(type) {}

  std::string key;
  char type = 'f';
};

// An array field. A required array that the object lacks is an error; an optional one
// gives no line (the record simply has fewer rows, e.g. a battery with fewer than the
// largest number of charging functions).
struct JsonArrayKey {
  JsonArrayKey(std::string key, char type, bool required = true, bool emptyRow = false)
      : key(std::move(key)), type(type), required(required), emptyRow(emptyRow) {}

  std::string key;
  char type = 'f';
  bool required = true;
  // An optional array that is missing or empty still gives its line, empty, so that every
  // record keeps its number of lines (a battery without a cycle cost: two empty rows).
  bool emptyRow = false;
};

// Arrays numbered from 1 ("ct_pb_1", "ct_pb_2", ...), converted after the other arrays, one
// line each, for as many as the object holds (at most maxCount). They are optional, but a
// gap is an error: "ct_pb_4" without "ct_pb_3" gives kJsonMissingArray with
// "Cannot find object <ct_pb_3>\n".
//
// A group of arrays per number ("a_1", "b_1", "k1_1", "k2_1", then "a_2", ...) has the keys'
// starts in `group` and no prefix; with two levels the numbers are pairs, the first outer
// ("a_1_1", "a_1_2", ..., "a_2_1", ...). A group is converted for every number up to the
// highest that any of its keys bears (with two levels, every outer number with every inner
// one up to the highest of each), and every key of each of them is required: "a_3" and "b_3"
// without "a_2" give kJsonMissingArray with "Cannot find object <a_2>\n", never a record cut
// short.
struct JsonNumberedArrays {
  std::string prefix;  // empty: none
  char type = 'f';
  int maxCount = 256;
  std::vector<std::string> group = {};
  int levels = 1;
};

struct JsonFields {
  JsonFields() = default;
  JsonFields(std::vector<JsonScalarKey> scalars, std::vector<JsonArrayKey> arrays = {},
             JsonNumberedArrays numbered = {})
      : scalars(std::move(scalars)), arrays(std::move(arrays)), numbered(std::move(numbered)) {}

  std::vector<JsonScalarKey> scalars;
  std::vector<JsonArrayKey> arrays;
  JsonNumberedArrays numbered;
  // The arrays are rows of a text table, which has no empty rows: a required or numbered
  // array without elements is refused (kJsonEmptyArray) instead of giving no line.
  bool refuseEmptyArrays = false;
  // The text scalar that names a record in that message ("sn_j"); empty: its number only.
  std::string nameKey;
};

// Codes of the conversion. Messages replace the message text and end in "\n".
enum JsonConvertCode : int {
  kJsonCannotOpen = -1,         // "Cannot open file <%s>\n" (the JSON file), or the lines could
                                // not be written to the output file
  kJsonNoObject = -2,           // "Cannot find first {\n": the text is no JSON object
  kJsonNoTable = -3,            // list form: "Cannot find first [\n" (the object holds no array),
                                // "Element %d of the table is not an object\n" (from 1)
  kJsonMalformed = -4,          // "Invalid JSON: <fault> at line %d, column %d\n"
  kJsonTextScalar = -7,         // "Cannot find <\"> for <%s>\n": a text field holds no text
  kJsonNumberScalar = -8,       // "Cannot find value for <%s>\n": a number field holds no number
  kJsonMissingScalar = -11,     // "Cannot find object <%s>\n"
  kJsonEmptyScalarKey = -12,    // "Invalid call: %d parameter is equal to 0\n" (from 1)
  kJsonBadScalarText = -13,     // a text that no text line can carry (below)
  kJsonBadScalarInteger = -14,  // a number that an integer field cannot take (below)
  kJsonTextElement = -18,       // "Cannot find <\"> for <%s>\n"
  kJsonNumberElement = -19,     // "Cannot find value for <%s>\n"
  kJsonMissingArray = -20,      // "Cannot find object <%s>\n" (a required array)
  kJsonEmptyArrayKey = -22,     // "Invalid call: %d parameter is equal to 0\n" (from 1)
  kJsonBadElementText = -23,    // a text element that no text line can carry (below)
  kJsonNotArray = -24,          // "Cannot find <[> for <%s>\n": an array field holds no array
  kJsonBadElementInteger = -25, // a number that an integer array cannot take (below)
  kJsonEmptyArray = -26,        // "Array <%s> of record %d <%s> is empty\n" (refuseEmptyArrays;
                                // the record's number from 1 and its name, or
                                // "Array <%s> is empty\n" for a single object)
};
// An integer field (type h, i or l) takes only a JSON integer (no fraction, no exponent; "-0"
// is 0) that its type holds: "Value <%s> of <%s> is not an integer\n", "Value <%s> of <%s> is
// out of range [%lld,%lld]\n" (with the number as written and the key).
// A text that holds the separator or a line end, or that is empty, would read back as other
// fields than it was written as: "Text of <%s> contains the separator <%c>\n", "Text of <%s>
// contains a line end\n", "Text of <%s> is empty\n" (with the key).
// An optional array that is missing leaves "Cannot find the object <%s>" (no "\n") as the
// message and is no error. An array without elements gives no line and no error; with
// emptyRow either gives an empty line.

// Converts one parsed object: its lines are appended to `lines` only when the whole object
// converted. 0 or a negative code with its message.
int JsonObjectToLine(const JsonValue& object, const JsonFields& fields, char separator, std::string& lines,
                     std::string& message);

// Converts the text of one object and writes its lines to `out` (nothing on a fault).
// Also kJsonNoObject and kJsonMalformed.
int JsonObjectToLine(std::FILE* out, std::string_view objectText, const JsonFields& fields, char separator,
                     std::string& message);

// Converts a JSON text: without the list flag the text is one object of the fields (e.g.
// "probl.json", "deporderin.json"); with it the text is a table "{ "<key>": [ {...}, ... ]}"
// whose first array member holds the objects, each converted in turn. Lines are appended to
// `lines` only when the whole text converted. 0 or the first fault's code.
int JsonTextToText(std::string_view json, std::string& lines, const JsonFields& fields, char separator, bool list,
                   std::string& message);

// Converts the JSON file at `path` as JsonTextToText does and writes the lines to `out`;
// on a fault nothing is written, so the caller decides what to keep. Every fault but
// kJsonCannotOpen and the two invalid-call codes gets " in file <%s>\n" with the path.
int JsonFileToText(const std::string& path, std::FILE* out, const JsonFields& fields, char separator, bool list,
                   std::string& message);

// From `start`, the first `open` character and its matching `close` character (nesting
// counted, characters inside JSON texts "..." skipped, closing characters before the first
// opening one ignored). True when both lie in the text; otherwise false with std::string::npos
// in the outputs not found.
bool FindPair(std::string_view text, std::size_t start, char open, char close, std::size_t& first,
              std::size_t& match);

}  // namespace common
