#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/json/json_to_text.h"

namespace fleetplan {

// The sixteen tables of the fleet problem in the order of their objects in "problem.json".
enum class Table : int {
  kProbl,
  kStations,
  kBuses,
  kCBuses,
  kNodesSt,
  kGraph,
  kTransf,
  kRoutes,  // "routes.txt" (form_ind 1) or "routesi.txt" (form_ind 0)
  kNodesNm,
  kNodesChTime,
  kCRoutes,
  kTDepots,
  kBuses1,
  kBuses2,
  kKRoutes,
  kERoutes,
};
inline constexpr int kTableCount = 16;

// The combined file of all tables.
inline constexpr std::string_view kCombinedJsonName = "problem.json";

// A table's text file and its JSON twin: names, keys, the fields that turn a JSON record
// back into the table's rows, and the comment lines written above the rows.
struct JsonTwin {
  Table table;
  std::string_view object;    // member of "problem.json"
  bool requiredInCombined;    // a combined file without it is refused
  bool optional;              // the text import runs without it
  std::string_view textFile;  // "graph.txt"
  std::string_view jsonFile;  // "graph.json"
  std::string_view tableKey;  // "NN"; empty for "probl.json", a single object
  int cannotWrite;            // code when the text file cannot be created
  std::span<const std::string_view> header;
  const common::JsonFields* fields;
  // Arrays that a record holds once per station type or per e-bus type ("ct_pb_%d" with
  // the prefix "ct_pb_"), after the arrays of `fields`; empty when the table has none.
  std::string_view numbered = {};
  char numberedType = 'f';

  bool IsList() const { return !tableKey.empty(); }
};

// The twin of a table; the routes table is "routes" or "routesi" by form_ind.
const JsonTwin& TwinOf(Table table, int formInd);
// All sixteen, in the order of "problem.json".
std::array<const JsonTwin*, kTableCount> AllTwins(int formInd);

// Numbered arrays ("ct_pb_%d", "e_rb_%d", "c_r_%d") are converted for as many as the file
// holds, up to as many as a type set can hold.
inline constexpr int kMaxNumberedArrays = 256;

// Converts a JSON twin into the rows of its text table, appended to `lines`. The JSON text
// is read from `jsonPath`. 0 or the converter's negative code; messages name the file.
int JsonTwinToLines(const JsonTwin& twin, const std::string& jsonPath, char separator,
                    std::string& lines, std::string& message);

// Writes a text table: the header lines (with `header`), then `lines`. 0, or twin.cannotWrite
// with "Cannot open file <%s>" when the file cannot be created or written.
int WriteTextTable(const JsonTwin& twin, const std::string& textPath, const char* mode, bool header,
                   std::string_view lines, std::string& message);

// JsonTwinToLines, then WriteTextTable: a writer's form 2.
int ConvertJsonTwin(const JsonTwin& twin, const std::string& jsonPath, const std::string& textPath,
                    const char* mode, char separator, bool header, std::string& message);

}  // namespace fleetplan
