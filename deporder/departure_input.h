#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace deporder {

// The groups of a departure-order run: their names and numbers of departures.
struct DepartureInput {
  std::vector<std::string> names;
  std::vector<int> counts;
};

// Status codes of reading the input (all of them make the run fail with -100).
enum InputStatus : int {
  kInputOk = 0,
  kNoJsonText = -1,      // the text input could not be written from the JSON input
  kCannotOpenText = -2,  // "Cannot open file <%s>"
  kNoNames = -3,         // "End of file encountered <%s>"
  kBadJson = -4,         // the JSON conversion's own message
  kBadNames = -5,        // duplicate or empty name, or no line of counts
  kBadCounts = -6,       // "Invalid data in <%s>"
  kCannotOpenSettings = -7,  // "deporder.ini" is there but is no regular file
};

// Position of the first name equal to `name` (same length and bytes); -1 when none.
int FindNameIndex(const std::vector<std::string>& names, std::string_view name);

// Reads "deporderin.txt": line 1 the names, line 2 one count per name, separated by the
// separator. Returns kInputOk or a negative status with its message in `message`; a file
// without a line is refused as one whose first line holds no name.
int ReadDepartureInput(const std::string& path, char separator, DepartureInput& input, std::string& message);

// Converts "deporderin.json" (arrays sn_b and nv_b) into the two lines of the text input at
// `textPath`. The text input is replaced only when the conversion succeeded; otherwise it
// stays as it was. Returns 0 or a negative status with its message.
int ConvertInputJsonToText(const std::string& textPath, char separator, std::string& message);

// Writes the input as "deporderin.json" at `jsonPath` (replacing it only once complete).
// Returns 0, or -1 when the file cannot be created ("Cannot create file <%s>": the ".new" file,
// or the file itself with a directory in its place) or written whole ("Cannot write file <%s>"
// of the ".new" file).
int WriteInputJson(const std::string& jsonPath, const DepartureInput& input, std::string& message);

}  // namespace deporder
