/*
 * Turns an ordered list of departure records into the names of their groups: as text joined by a
 * separator or one a line, or as a JSON array. The output goes into a string, an open file or a
 * newly created file. Each entry point first checks with AllNamed that every record's group
 * indexes names, so a bad record stops the call before anything is written. OrderDepartures
 * computes the order with SpreadDepartures, then writes the text file and after it the JSON twin.
 */
#include "common/schedule/departure_output.h"

#include <vector>

#include "common/json/json_text.h"
#include "platform/files.h"

namespace common {
namespace {

// Spelled as the reports have always spelled it; readers of "deporder.out" expect it.
constexpr std::string_view kTitle = "\nThe order of depatures\n";

// Empty records pass.
bool AllNamed(std::span<const DepartureSlot> records, std::span<const std::string> names) {
  for (const DepartureSlot& r : records) {
    if (r.group < 0 || static_cast<size_t>(r.group) >= names.size()) return false;
  }
  return true;
}

// There is no bounds check here; every caller runs AllNamed first.
const std::string& NameOf(const DepartureSlot& r, std::span<const std::string> names) {
  return names[static_cast<size_t>(r.group)];
}

// The text of both printer forms, names already checked.
void AppendNames(std::string& out, char separator, std::span<const DepartureSlot> records,
                 std::span<const std::string> names, bool json) {
  // The names follow the opening line with no line break or spaces between them.
  if (json) {
    out += "\"t\": [\n";
    for (size_t i = 0; i < records.size(); ++i) {
      if (i > 0) out.push_back(',');
      AppendJsonQuote(out, NameOf(records[i], names));
    }
    out.push_back(']');
    return;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out += NameOf(records[i], names);
  }
}

// A short write and an error flag on the stream both count as failure.
bool WriteAll(std::FILE* file, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && !std::ferror(file);
}

// "deporder.out" -> "deporder.json"; a path of under three characters is replaced whole.
void ToJsonTwin(std::string& path) {
  // "deporder.out", 12 characters, becomes "deporder." plus "json"; "ab" becomes "json".
  path.resize(path.size() >= 3 ? path.size() - 3 : 0);
  path += "json";
}

}  // namespace

bool PrintDepartures(std::string& out, char separator, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json) {
  if (!AllNamed(records, names)) return false;
  AppendNames(out, separator, records, names, json);
  return true;
}

bool PrintDepartures(std::FILE* file, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json) {
  if (file == nullptr || !AllNamed(records, names)) return false;
  std::string text;
  if (json) {
    AppendNames(text, ',', records, names, true);
    text.push_back('\n');
  } else {
    for (const DepartureSlot& r : records) {
      text += NameOf(r, names);
      text.push_back('\n');
    }
  }
  return WriteAll(file, text);
}

bool WriteDepartures(std::string& path, std::span<const DepartureSlot> records,
                     std::span<const std::string> names, bool json, bool* created) {
  if (created) *created = false;
  // The path is switched to the twin before the names are checked, so even a refused JSON call
  // leaves `path` holding the twin.
  if (json) ToJsonTwin(path);
  if (!AllNamed(records, names)) return false;
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return false;
  // This is set as soon as the file opens, even if later writes fail.
  if (created) *created = true;
  bool ok;
  if (json) {
    ok = WriteAll(file.get(), "{\n") && PrintDepartures(file.get(), records, names, true) &&
         WriteAll(file.get(), "}\n");
  } else {
    ok = WriteAll(file.get(), kTitle) && PrintDepartures(file.get(), records, names, false);
  }
  // A full disk shows up only when the buffered rest is flushed.
  return platform::CloseWrittenFile(file) && ok;
}

bool OrderDepartures(std::string& path, std::span<const int> counts,
                     std::span<const std::string> names) {
  // Groups are numbered by position in counts, so every count needs a name.
  if (names.size() < counts.size()) return false;
  std::vector<DepartureSlot> records;
  if (!SpreadDepartures(records, counts)) return false;
  // The text file uses the path as given, and the JSON call then changes it. Both writes are tried
  // even when the first fails.
  const bool textWritten = WriteDepartures(path, records, names, false);
  const bool jsonWritten = WriteDepartures(path, records, names, true);
  return textWritten && jsonWritten;
}

}  // namespace common
