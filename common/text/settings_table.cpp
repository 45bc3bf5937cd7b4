/*
 * Applies, shows and checks the values of a settings table whose targets are a variant of
 * pointers, one alternative per key kind. ApplySetting and SettingText each visit the variant once
 * and branch on the alternative at compile time. The two message builders format range failures
 * for the caller to report.
 */
#include "common/text/settings_table.h"

#include <type_traits>

#include "common/text/sprintf.h"

namespace common {

bool ApplySetting(const SettingTarget& target, std::string_view value) {
  return std::visit(
      [&](auto target) {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, int32_t*>) {
          return ParseSettingInt(value, *target);
        } else if constexpr (std::is_same_v<T, SettingFlag>) {
          // "5" stores 1, while "0" and "-3" store 0; a value that does not parse leaves the flag
          // as it was.
          int32_t number = 0;
          if (!ParseSettingInt(value, number)) return false;
          *target.value = number > 0 ? 1 : 0;
          return true;
        } else if constexpr (std::is_same_v<T, float*>) {
          return ParseSettingFloat(value, *target);
        } else if constexpr (std::is_same_v<T, std::string*>) {
          // Text never fails; an empty value gives an empty string.
          target->assign(value);
          return true;
        } else {
          // Only char* is left in this branch.
          return ParseSettingChar(value, *target);
        }
      },
      target);
}

std::string SettingText(const SettingTarget& target) {
  return std::visit(
      [](auto target) -> std::string {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, int32_t*>) {
          return Sprintf("%d", *target);
        } else if constexpr (std::is_same_v<T, SettingFlag>) {
          return Sprintf("%d", static_cast<int>(*target.value));
        } else if constexpr (std::is_same_v<T, float*>) {
          // "%g" keeps six significant digits, so 0.1234567 echoes as 0.123457.
          return Sprintf("%g", static_cast<double>(*target));
        } else if constexpr (std::is_same_v<T, std::string*>) {
          return *target;
        } else {
          return std::string(1, *target);
        }
      },
      target);
}

bool CheckSettingProduct(std::string_view keyA, int32_t a, std::string_view keyB, int32_t b, std::string_view path,
                         std::string& message) {
  // Both factors fit int32_t, so their int64_t product cannot overflow: 100000 x 30000 =
  // 3000000000 exceeds INT32_MAX and fails.
  const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  if (product >= INT32_MIN && product <= INT32_MAX) return true;
  const std::string nameA(keyA), nameB(keyB);
  const std::string bound = product > 0 ? Sprintf("<= %d", INT32_MAX) : Sprintf(">= %d", INT32_MIN);
  // "%.*s" with the size prints the path, which need not end in a NUL.
  message = Sprintf("Settings %s=%d and %s=%d in <%.*s> are out of their range: %s x %s %s", nameA.c_str(), a,
                    nameB.c_str(), b, static_cast<int>(path.size()), path.data(), nameA.c_str(), nameB.c_str(),
                    bound.c_str());
  return false;
}

std::string SettingRangeMessage(std::string_view key, int32_t value, const SettingRange& range,
                                std::string_view path) {
  const std::string name(key);
  std::string bounds;
  // An end equal to the int32_t limit counts as no bound and is left out of the text.
  if (range.min != INT32_MIN && range.max != INT32_MAX) {
    bounds = Sprintf("%d <= %s <= %d", range.min, name.c_str(), range.max);
  } else if (range.min != INT32_MIN) {
    bounds = Sprintf("%s >= %d", name.c_str(), range.min);
  } else {
    bounds = Sprintf("%s <= %d", name.c_str(), range.max);
  }
  return Sprintf("Setting %s=%d in <%.*s> is out of its range: %s", name.c_str(), value,
                 static_cast<int>(path.size()), path.data(), bounds.c_str());
}

}  // namespace common
