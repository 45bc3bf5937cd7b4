// The key table of "probl.ini": 37 keys in lookup order, each with its kind and default.
#include "fleetplan/run/run_settings.h"

#include <array>
#include <span>

#include "common/text/settings_table.h"

namespace fleetplan {
namespace {

#define FLEET_SETTING(key, value, member) EBUS_SETTING(RunSettings, key, value, member)
// A count that the search cannot run with below `min`.
#define FLEET_COUNT(key, value, member, min) EBUS_SETTING_IN(RunSettings, key, value, member, min, INT32_MAX)
// A number of particles or archive slots: at least one, at most what memory can hold.
#define FLEET_SWARM_SIZE(key, value, member) \
  EBUS_SETTING_IN(RunSettings, key, value, member, 1, common::kMaxSwarmSize)

constexpr std::array kKeys = {
    FLEET_SETTING("m", "2", &s.m),
    FLEET_SWARM_SIZE("np", "50", &s.fleet.np),
    FLEET_COUNT("nit", "10000", &s.fleet.nit, 1),
    FLEET_COUNT("nit_sub", "20", &s.fleet.nit_sub, 1),
    FLEET_SWARM_SIZE("npt_sub", "10", &s.fleet.npt_sub),
    FLEET_SETTING("nov_sub", "1", &s.fleet.nov_sub),
    FLEET_SWARM_SIZE("np_sub", "10", &s.fleet.np_sub),
    FLEET_COUNT("nith_link", "1", &s.fleet.nith_link, 1),
    FLEET_SETTING("meth", "0", &s.fleet.meth),
    FLEET_SETTING("n_add", "1", &s.fleet.n_add),
    FLEET_SETTING("iter", "4", &s.fleet.iter),
    FLEET_SETTING("typ_calc", "0", &s.fleet.typ_calc),
    FLEET_SETTING("itn", "0", &s.fleet.itn),
    FLEET_SETTING("itk", "50", &s.fleet.itk),
    FLEET_SETTING("prn_sol", "3", &s.fleet.prn_sol),
    FLEET_SETTING("gen_old", "1", &s.fleet.gen_old),
    FLEET_SETTING("json", "2", &s.json),
    FLEET_COUNT("nit_non", "1000", &s.fleet.nit_non, 0),
    FLEET_SETTING("mod_prob", "1", &s.fleet.mod_prob),
    FLEET_COUNT("nit_non_sub", "100", &s.fleet.nit_non_sub, 0),
    FLEET_SETTING("heur_link", "1", common::SettingFlag{&s.fleet.heur_link}),
    FLEET_SETTING("one_st", "0", common::SettingFlag{&s.fleet.one_st}),
    FLEET_SETTING("only_term", "0", common::SettingFlag{&s.fleet.only_term}),
    FLEET_SETTING("pareto", "0", common::SettingFlag{&s.fleet.pareto}),
    FLEET_SETTING("pr_ceil_pso", "0.5", &s.fleet.pr_ceil_pso),
    FLEET_SETTING("pr_ceil_rnd", "0.1", &s.fleet.pr_ceil_rnd),
    FLEET_SETTING("max_time", "600.0", &s.fleet.max_time),
    FLEET_SETTING("w", "0.729", &s.fleet.w),
    FLEET_SETTING("fiP", "1.49445", &s.fleet.fiP),
    FLEET_SETTING("fiG", "1.49445", &s.fleet.fiG),
    FLEET_SETTING("dir", "", &s.dir),
    FLEET_SETTING("nmf", "sol2.sol", &s.nmf),
    FLEET_SETTING("route", "", &s.route),
    FLEET_SETTING("e-bus", "", &s.bus),
    FLEET_SETTING("routes", "", &s.routes),
    FLEET_SETTING("e-buses", "", &s.buses),
    FLEET_SETTING("razd", ",", &s.razd),
};
#undef FLEET_SETTING
#undef FLEET_COUNT
#undef FLEET_SWARM_SIZE
static_assert(kKeys.size() == 37);

}  // namespace

std::span<const common::SettingKey<RunSettings>> RunSettingKeys() { return kKeys; }

RunSettings DefaultRunSettings() {
  RunSettings settings;
  common::SetDefaultSettings(RunSettingKeys(), settings);
  return settings;
}

bool CheckSearchShape(const RunSettings& settings, std::string_view path, std::string& message) {
  const FleetSettings& s = settings.fleet;
  // A sampling search of a subproblem runs one point for nit_sub x npt_sub iterations and
  // stops after npt_sub x nit_non_sub without a better one.
  if (s.nov_sub == 0) return true;
  return common::CheckSettingProduct("nit_sub", s.nit_sub, "npt_sub", s.npt_sub, path, message) &&
         common::CheckSettingProduct("npt_sub", s.npt_sub, "nit_non_sub", s.nit_non_sub, path, message);
}

bool ReadRunSettings(const std::string& path, bool readDir, RunSettings& settings,
                     std::string* lastLine) {
  return common::ReadSettings(path, RunSettingKeys(), settings, readDir ? "" : "dir", lastLine);
}

}  // namespace fleetplan
