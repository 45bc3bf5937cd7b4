// The key table of "battplan.ini": 26 keys in lookup order, each with its kind and default.
#include "battplan/run/battplan_settings.h"

#include <array>

namespace battplan {
namespace {

#define BATT_SETTING(key, value, member) EBUS_SETTING(BattSettings, key, value, member)

constexpr std::array kKeys = {
    BATT_SETTING("meth", "1", &s.meth),
    BATT_SETTING("wrt", "256", &s.solve.wrt),
    BATT_SETTING("typ_cr", "24", &s.solve.typ_cr),
    BATT_SETTING("calc", "0", &s.calc),
    BATT_SETTING("typ_pr", "1", &s.typ_pr),
    BATT_SETTING("nit", "1000", &s.solve.nit),
    // The swarms (variants above n_max_var, the charging order) cannot run without a particle.
    // At most what memory can hold (common::kMaxSwarmSize).
    EBUS_SETTING_IN(BattSettings, "npt", "100", &s.solve.npt, 1, common::kMaxSwarmSize),
    BATT_SETTING("novel", "0", &s.solve.novel),
    BATT_SETTING("m", "2", &s.solve.m),
    BATT_SETTING("row", "0", &s.row),
    BATT_SETTING("hour", "0", &s.hour),
    BATT_SETTING("exp", "0", &s.exp),
    BATT_SETTING("del", "1", &s.del),
    BATT_SETTING("json", "2", &s.json),
    BATT_SETTING("nit_non", "100", &s.solve.nit_non),
    BATT_SETTING("n_max_var", "10000", &s.solve.n_max_var),
    BATT_SETTING("prec", "2", &s.solve.prec),
    BATT_SETTING("eps", "0.01", &s.eps),
    BATT_SETTING("w", "0.729", &s.solve.w),
    BATT_SETTING("fiP", "1.49445", &s.solve.fiP),
    BATT_SETTING("fiG", "1.49445", &s.solve.fiG),
    BATT_SETTING("dir", "", &s.dir),
    BATT_SETTING("batteries", "", &s.batteries),
    BATT_SETTING("battery", "", &s.battery),
    BATT_SETTING("e-bus", "", &s.ebus),
    BATT_SETTING("razd", ",", &s.razd),
};
#undef BATT_SETTING
static_assert(kKeys.size() == 26);

}  // namespace

std::span<const common::SettingKey<BattSettings>> BattSettingKeys() { return kKeys; }

SolveSettings DefaultSolveSettings() {
  static const SolveSettings defaults = [] {
    BattSettings s;
    common::SetDefaultSettings(BattSettingKeys(), s);
    return s.solve;
  }();
  return defaults;
}

bool CheckSearchShape(const SolveSettings& s, std::string_view path, std::string& message) {
  if (s.novel == 0) return true;
  return common::CheckSettingProduct("npt", s.npt, "nit", s.nit, path, message) &&
         common::CheckSettingProduct("npt", s.npt, "nit_non", s.nit_non, path, message);
}

BattSettings ReadBattSettings(const std::string& path, std::string& dir) {
  BattSettings s;
  common::SetDefaultSettings(BattSettingKeys(), s);
  // A data directory given by the caller wins: the key `dir` is switched off.
  const bool callerGaveDir = !dir.empty();
  s.dir = dir;
  common::ReadSettings(path, BattSettingKeys(), s, callerGaveDir ? "dir" : "");
  dir = s.dir;
  if (s.typ_pr > 2) s.json = 0;
  if (s.json > 0) s.exp = s.row = s.calc = 0;
  return s;
}

}  // namespace battplan
