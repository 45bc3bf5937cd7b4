/*
 * Finds key=value settings in lines and reads a whole settings file line by line, handing each
 * known key's value to a caller's callback. Small parsers turn the value text into each setting
 * kind. FindKeyValue and FindQuotedKey both match keys through MatchKey against a table, and the
 * matching position becomes the index they report.
 */
#include "common/text/settings_lines.h"

#include "common/text/field_number.h"
#include "common/text/file_names.h"
#include "platform/files.h"

namespace common {
namespace {

// The first equal entry wins, so a duplicated key always reports its first position. Empty entries
// never match, which lets a caller blank out a key.
int MatchKey(std::string_view key, std::span<const std::string_view> keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!keys[i].empty() && keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::optional<std::string_view> FindKeyValue(std::string_view line, std::span<const std::string_view> keys,
                                             char separator, int& index) {
  index = -1;
  // Only the first separator splits: "a=b=c" has key "a" and value "b=c".
  const size_t at = line.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  index = MatchKey(line.substr(0, at), keys);
  if (index < 0) return std::nullopt;
  return line.substr(at + 1);
}

std::optional<std::string_view> FindQuotedKey(std::string_view line, std::span<const std::string_view> keys,
                                              char separator, int& index) {
  const size_t open = line.find('"');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = line.find('"', open + 1);
  // The separator must follow the closing quote directly: "nit":5 gives 5, while "nit" :5 gives no
  // value.
  if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != separator) {
    return std::nullopt;
  }
  const int found = MatchKey(line.substr(open + 1, close - open - 1), keys);
  if (found < 0) return std::nullopt;
  index = found;
  return line.substr(close + 2);
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool ReadSettingsFile(const std::string& path, std::span<const std::string_view> keys,
                      const std::function<void(int index, std::string_view value)>& apply,
                      std::string* lastLine) {
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) return false;
  std::string line;
  bool first = true;
  while (platform::ReadLine(file.get(), line)) {
    // An editor's UTF-8 byte-order mark would otherwise hide the first key.
    if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    first = false;
    // Only one trailing comma goes, so "nit=5," gives "5" while "nit=5,," keeps "5,".
    if (!line.empty() && line.back() == ',') line.pop_back();
    if (lastLine) *lastLine = line;
    int index = -1;
    if (const auto value = FindKeyValue(line, keys, '=', index)) apply(index, *value);
  }
  return true;
}

bool IsRefusedSettingsFile(const std::string& path, std::string& message) {
  if (!platform::IsNonRegularFile(path)) return false;
  message = CannotOpenFileMessage(path);
  return true;
}

bool ParseSettingInt(std::string_view value, int32_t& setting) { return ParseFieldNumber(value, setting); }
bool ParseSettingFloat(std::string_view value, float& setting) { return ParseFieldNumber(value, setting); }
bool ParseSettingDouble(std::string_view value, double& setting) { return ParseFieldNumber(value, setting); }

bool ParseSettingChar(std::string_view value, char& setting) {
  if (value.empty()) return false;
  // Only the first character counts: "abc" sets 'a'.
  setting = value.front();
  return true;
}

}  // namespace common
