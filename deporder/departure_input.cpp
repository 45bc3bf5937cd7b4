#include "deporder/departure_input.h"

#include <cstdint>
#include <limits>

#include "common/text/file_names.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "platform/files.h"
#include "platform/names.h"

namespace deporder {

int FindNameIndex(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (platform::NamesEqual(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Cuts the names line at every separator; a trailing separator ends the list, and the last
// name loses the line end ("\r" of a Windows line that the separators hid). An empty name (a
// leading separator, two in a row, or "A,B,\r,") is refused: it would be an unnamed group. So
// is a name holding a line end, which no text line or JSON input could carry back.
int SplitNames(const std::string& line, char separator, std::vector<std::string>& names,
               std::string& message) {
  std::string_view rest(line);
  while (!rest.empty() && (rest.back() == separator)) rest.remove_suffix(1);
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t end = std::min(rest.find(separator, start), rest.size());
    std::string_view name = rest.substr(start, end - start);
    if (end == rest.size()) name = common::TrimLineEnd(name);
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) {
      message = common::Sprintf("Invalid data in <%s>", common::QuotedRow(line).c_str());
      return kBadNames;
    }
    if (FindNameIndex(names, name) >= 0) {
      message = common::Sprintf("Duplicate name <%s> in <%s>", common::QuotedRow(name).c_str(),
                                common::QuotedRow(line).c_str());
      return kBadNames;
    }
    names.emplace_back(name);
    start = end + 1;
  }
  return kInputOk;
}

}  // namespace

int ReadDepartureInput(const std::string& path, char separator, DepartureInput& input, std::string& message) {
  input = {};
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    message = common::CannotOpenFileMessage(path);
    return kCannotOpenText;
  }
  // A file without a line has no names, as an empty first line has none.
  std::string line;
  if (!platform::ReadLine(file.get(), line) || common::CountFields(line, separator) <= 0) {
    message = common::Sprintf("End of file encountered <%s>", path.c_str());
    return kNoNames;
  }
  if (int rc = SplitNames(line, separator, input.names, message); rc != kInputOk) return rc;
  // The names as cut are the groups: the counts line must give one count for each.
  const int k = static_cast<int>(input.names.size());

  if (!platform::ReadLine(file.get(), line)) {
    message = common::Sprintf("End of file encountered <%s>", path.c_str());
    return kBadNames;
  }
  const auto invalid = [&] {
    message = common::Sprintf("Invalid data in <%s>", common::QuotedRow(line).c_str());
    return kBadCounts;
  };
  // Exactly one count per name: fewer leave groups without a count, more name no group.
  if (common::CountFields(line, separator) != k) return invalid();
  input.counts.assign(static_cast<size_t>(k), 0);
  std::vector<int32_t> counts(static_cast<size_t>(k));
  if (common::ReadIntMas(line, k, counts, separator) != k) return invalid();
  int64_t total = 0;
  for (int32_t c : counts) {
    if (c < 0) return invalid();
    total += c;
  }
  if (total == 0 || total > std::numeric_limits<int32_t>::max()) return invalid();
  input.counts.assign(counts.begin(), counts.end());
  return kInputOk;
}

}  // namespace deporder
