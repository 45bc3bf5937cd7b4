#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A combined JSON file holds all tables of a problem as members of one object:
//
//   {
//   "stations": 
//   { "C": [ ... ]}
//   ,
//   "buses": 
//   ...
//   }
//
// each member's value being the text of the table's own JSON file.

struct JsonTable {
  std::string key;       // name of the table's object in the combined file
  std::string fileName;  // the table's JSON file in the directory
  bool required = true;
};

// Writes the object of every table that the combined file holds into the table's file
// ("wb", from '{' to '}' without a line end). The whole combined file is checked first, so
// a fault anywhere in it (also in an optional table) writes no table file. Keys are found
// only as whole keys of the outer object. Results and messages:
//   -1000  "Cannot open file <%s>\n" (the combined file)
//   -4     "Cannot find first {\n" (the file or a table's value is no object) or
//          "Invalid JSON: <fault> at line %d, column %d\n"
//   -6     "Cannot find object <%s>\n": a required table is missing
//   -5     "Cannot open file <%s>\n": a required table's file cannot be written (an
//          optional one is skipped)
// -4, -5 and -6 are followed by "in file <%s>\n" with the combined file's path. The first
// fault ends the split.
// The objects of the tables in the text of a combined file (read by the caller from
// `path`): objects[i] is table i's object text, empty when an optional table is absent. The
// checks, codes and messages of SplitJsonFile (-4, -6), without writing anything.
int FindJsonTables(std::string_view text, const std::string& path, std::span<const JsonTable> tables,
                   std::vector<std::string_view>& objects, std::string& message);

int SplitJsonFile(std::string_view dir, std::string_view combinedName, std::span<const JsonTable> tables,
                  std::string& message);

// Writes the combined file ("w"): "{\n", then for every table whose file exists and can be
// opened for reading and writing, in order, ",\n" before all but the first, "\"<key>\": \n"
// and the file's text unchanged, and finally "\n}\n". Each table file must hold one JSON
// object. Results and messages:
//   -1000       "Cannot create file <%s>\n" (the combined file cannot be created) or "Cannot
//               write file <%s>\n" (it cannot be written whole)
//   -n - i - 50 "Cannot find file <%s>\n": the required table i (from 0) of n is missing
//   -1          "Cannot open file <%s>\n": a table file cannot be read
//   -4          "Cannot find first {\n" or "Invalid JSON: ...\n", then "in file <%s>\n" with
//               the table file's path
// The first fault ends the loop; the tables before it are written and the object is closed,
// so the combined file stays valid JSON.
int JoinJsonFiles(std::string_view dir, std::string_view combinedName, std::span<const JsonTable> tables,
                  std::string& message);

}  // namespace common
