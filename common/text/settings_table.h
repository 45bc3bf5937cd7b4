#pragma once
#include <cstdint>
#include <climits>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/text/settings_lines.h"

namespace common {

// The keys of a settings file as one table: each key's name, its default and the member it
// sets, whose type is the key's kind. A program describes its keys there once; the defaults,
// the reading of the file and the echo of values all come from the table.

// A flag: read as an integer, stored as 1 when it is greater than 0, else as 0.
struct SettingFlag {
  uint8_t* value;
};

// Where a key's value goes; the pointer's type is the key's kind: integer ("%d"), flag, real
// ("%g"), text (taken whole), character (the first).
using SettingTarget = std::variant<int32_t*, SettingFlag, float*, std::string*, char*>;

// Sets the target from a value as a settings line gives it. A value that does not parse
// leaves the target as it was and gives false.
bool ApplySetting(const SettingTarget& target, std::string_view value);

// The target's value as an echo shows it: "%d" (flags too), "%g", the text, the character.
std::string SettingText(const SettingTarget& target);

// The values an integer key may take; the whole int32_t range when none is given.
struct SettingRange {
  int32_t min = INT32_MIN;
  int32_t max = INT32_MAX;
  bool Holds(int32_t value) const { return value >= min && value <= max; }
};

template <class Settings>
struct SettingKey {
  std::string_view key;
  std::string_view defaultValue;  // read as a line of the file would be
  SettingTarget (*target)(Settings&);
  SettingRange range = {};  // integer keys only
};

// One row of a key table: EBUS_SETTING(Settings, "key", "default", &s.member); `s` names the
// settings in `member`. Wrap a uint8_t member in SettingFlag{...} for a flag.
#define EBUS_SETTING(Settings, key, value, member) \
  ::common::SettingKey<Settings> { key, value, [](Settings& s) -> ::common::SettingTarget { return member; } }
// A row of an integer key whose value must lie in [min, max], e.g. a count that the search
// cannot run with below 1: EBUS_SETTING_IN(Settings, "np", "50", &s.np, 1, INT32_MAX).
#define EBUS_SETTING_IN(Settings, key, value, member, min, max)                                                   \
  ::common::SettingKey<Settings> {                                                                               \
    key, value, [](Settings& s) -> ::common::SettingTarget { return member; }, ::common::SettingRange{min, max} \
  }

// The most particles of a swarm, or slots of its Pareto archive, that a setting may ask for:
// every particle holds its own position, velocity and best position, so a count beyond this
// asks for memory that no run has, whatever the data.
inline constexpr int32_t kMaxSwarmSize = 1000000;

// Two integer settings whose product a search forms as a 32-bit count (the iterations of a
// sampling run, one point for iterations x particles): true when the product lies in the
// int32_t range; else false with "Settings a=%d and b=%d in <path> are out of their range:
// a x b <= 2147483647" (">= -2147483648" for a product below it) in `message`.
bool CheckSettingProduct(std::string_view keyA, int32_t a, std::string_view keyB, int32_t b, std::string_view path,
                         std::string& message);

// The message of an integer value outside its key's range, naming the key, the value, the
// settings file and the range: "Setting nit=0 in <probl.ini> is out of its range: nit >= 1"
// ("1 <= key <= 9" when the range has both ends).
std::string SettingRangeMessage(std::string_view key, int32_t value, const SettingRange& range,
                                std::string_view path);

// Every key of the table at its default.
template <class Settings>
void SetDefaultSettings(std::span<const SettingKey<Settings>> keys, Settings& settings) {
  for (const SettingKey<Settings>& key : keys) ApplySetting(key.target(settings), key.defaultValue);
}

// Reads the settings file over `settings` (common::ReadSettingsFile): each key of the table
// found in the file sets its member, the last line of a key winning. The key named `off` is
// not looked up (a value that the caller gave otherwise). False when the file cannot be
// opened; the settings then stay as they were.
template <class Settings>
bool ReadSettings(const std::string& path, std::span<const SettingKey<Settings>> keys, Settings& settings,
                  std::string_view off = {}, std::string* lastLine = nullptr) {
  std::vector<std::string_view> names;
  names.reserve(keys.size());
  // An empty key is never matched.
  for (const SettingKey<Settings>& key : keys) names.push_back(key.key == off ? std::string_view() : key.key);
  return ReadSettingsFile(
      path, names,
      [&](int index, std::string_view value) {
        ApplySetting(keys[static_cast<size_t>(index)].target(settings), value);
      },
      lastLine);
}

// Checks every integer key of the table against its range, in table order. True when all
// lie in theirs; else false, and `message` names the first that does not (SettingRangeMessage
// with `path`, the settings file the values came from).
template <class Settings>
bool CheckSettingRanges(std::span<const SettingKey<Settings>> keys, const Settings& settings,
                        std::string_view path, std::string& message) {
  // The targets are only read here.
  Settings& values = const_cast<Settings&>(settings);
  for (const SettingKey<Settings>& key : keys) {
    const SettingTarget target = key.target(values);
    const auto* number = std::get_if<int32_t*>(&target);
    if (!number || key.range.Holds(**number)) continue;
    message = SettingRangeMessage(key.key, **number, key.range, path);
    return false;
  }
  return true;
}

// "key=value" of the named keys in the order named, one blank between them; a name that is
// not in the table is left out.
template <class Settings>
std::string EchoSettings(std::span<const SettingKey<Settings>> keys, const Settings& settings,
                         std::initializer_list<std::string_view> names) {
  // The targets are only read here.
  Settings& values = const_cast<Settings&>(settings);
  std::string text;
  for (std::string_view name : names) {
    for (const SettingKey<Settings>& key : keys) {
      if (key.key != name) continue;
      if (!text.empty()) text += ' ';
      text.append(name).append("=").append(SettingText(key.target(values)));
      break;
    }
  }
  return text;
}

}  // namespace common
