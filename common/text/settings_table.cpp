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
          int32_t number = 0;
          if (!ParseSettingInt(value, number)) return false;
          *target.value = number > 0 ? 1 : 0;
          return true;
        } else if constexpr (std::is_same_v<T, float*>) {
          return ParseSettingFloat(value, *target);
        } else if constexpr (std::is_same_v<T, std::string*>) {
          target->assign(value);
          return true;
        } else {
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
          return Sprintf("%g", static_cast<double>(*target));
        } else if constexpr (std::is_same_v<T, std::string*>) {
          return *target;
        } else {
          return std::string(1, *target);
        }
      },
      target);
}

}  // namespace common
