// The key table of "probl.ini": 37 keys in lookup order, each with its kind and default.
#include "fleetplan/run/run_settings.h"

#include <array>
#include <string_view>
#include <variant>

#include "common/text/settings_lines.h"

namespace fleetplan {
namespace {

// Where a key's value goes; the pointer's type is the key's kind: integer ("%d"), flag
// ("%d", set when greater than 0), real ("%g"), text (taken whole), character (the first).
struct Flag {
  uint8_t* value;
};
using SettingTarget = std::variant<int32_t*, Flag, float*, std::string*, char*>;

struct SettingKey {
  std::string_view key;
  std::string_view defaultValue;  // read as a line of the file would be
  SettingTarget (*target)(RunSettings&);
};

#define EBUS_SETTING(key, value, member) \
  SettingKey { key, value, [](RunSettings& s) -> SettingTarget { return member; } }

constexpr std::array kKeys = {
    EBUS_SETTING("m", "2", &s.m),
    EBUS_SETTING("np", "50", &s.fleet.np),
    EBUS_SETTING("nit", "10000", &s.fleet.nit),
    EBUS_SETTING("nit_sub", "20", &s.fleet.nit_sub),
    EBUS_SETTING("npt_sub", "10", &s.fleet.npt_sub),
    EBUS_SETTING("nov_sub", "1", &s.fleet.nov_sub),
    EBUS_SETTING("np_sub", "10", &s.fleet.np_sub),
    EBUS_SETTING("nith_link", "1", &s.fleet.nith_link),
    EBUS_SETTING("meth", "0", &s.fleet.meth),
    EBUS_SETTING("n_add", "1", &s.fleet.n_add),
    EBUS_SETTING("iter", "4", &s.fleet.iter),
    EBUS_SETTING("typ_calc", "0", &s.fleet.typ_calc),
    EBUS_SETTING("itn", "0", &s.fleet.itn),
    EBUS_SETTING("itk", "50", &s.fleet.itk),
    EBUS_SETTING("prn_sol", "3", &s.fleet.prn_sol),
    EBUS_SETTING("gen_old", "1", &s.fleet.gen_old),
    EBUS_SETTING("json", "2", &s.json),
    EBUS_SETTING("nit_non", "1000", &s.fleet.nit_non),
    EBUS_SETTING("mod_prob", "1", &s.fleet.mod_prob),
    EBUS_SETTING("nit_non_sub", "100", &s.fleet.nit_non_sub),
    EBUS_SETTING("heur_link", "1", Flag{&s.fleet.heur_link}),
    EBUS_SETTING("one_st", "0", Flag{&s.fleet.one_st}),
    EBUS_SETTING("only_term", "0", Flag{&s.fleet.only_term}),
    EBUS_SETTING("pareto", "0", Flag{&s.fleet.pareto}),
    EBUS_SETTING("pr_ceil_pso", "0.5", &s.fleet.pr_ceil_pso),
    EBUS_SETTING("pr_ceil_rnd", "0.1", &s.fleet.pr_ceil_rnd),
    EBUS_SETTING("max_time", "600.0", &s.fleet.max_time),
    EBUS_SETTING("w", "0.729", &s.fleet.w),
    EBUS_SETTING("fiP", "1.49445", &s.fleet.fiP),
    EBUS_SETTING("fiG", "1.49445", &s.fleet.fiG),
    EBUS_SETTING("dir", "", &s.dir),
    EBUS_SETTING("nmf", "sol2.sol", &s.nmf),
    EBUS_SETTING("route", "", &s.route),
    EBUS_SETTING("e-bus", "", &s.bus),
    EBUS_SETTING("routes", "", &s.routes),
    EBUS_SETTING("e-buses", "", &s.buses),
    EBUS_SETTING("razd", ",", &s.razd),
};
#undef EBUS_SETTING
static_assert(kKeys.size() == 37);
constexpr size_t kDirKey = 30;
static_assert(kKeys[kDirKey].key == "dir");

void Apply(const SettingKey& key, std::string_view value, RunSettings& settings) {
  std::visit(
      [&](auto target) {
        using T = decltype(target);
        if constexpr (std::is_same_v<T, int32_t*>) {
          common::ParseSettingInt(value, *target);
        } else if constexpr (std::is_same_v<T, Flag>) {
          int32_t number = 0;
          if (common::ParseSettingInt(value, number)) *target.value = number > 0 ? 1 : 0;
        } else if constexpr (std::is_same_v<T, float*>) {
          common::ParseSettingFloat(value, *target);
        } else if constexpr (std::is_same_v<T, std::string*>) {
          target->assign(value);
        } else {
          common::ParseSettingChar(value, *target);
        }
      },
      key.target(settings));
}

}  // namespace

RunSettings DefaultRunSettings() {
  RunSettings settings;
  for (const SettingKey& key : kKeys) Apply(key, key.defaultValue, settings);
  return settings;
}

bool ReadRunSettings(const std::string& path, bool readDir, RunSettings& settings,
                     std::string* lastLine) {
  std::array<std::string_view, kKeys.size()> names;
  for (size_t i = 0; i < kKeys.size(); ++i) names[i] = kKeys[i].key;
  if (!readDir) names[kDirKey] = {};  // an empty key is never matched
  return common::ReadSettingsFile(
      path, names,
      [&](int index, std::string_view value) { Apply(kKeys[static_cast<size_t>(index)], value, settings); },
      lastLine);
}

}  // namespace fleetplan
