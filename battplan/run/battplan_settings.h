#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "battplan/problem/problem.h"
#include "common/text/settings_table.h"

namespace battplan {

// The settings of "battplan.ini". Every member takes its value from the key table of
// battplan_settings.cpp (defaults included): the solve's keys go straight into `solve`, which
// the run hands to the problem as it is.
struct BattSettings {
  SolveSettings solve;  // w fiP fiG wrt novel nit npt nit_non n_max_var prec m typ_cr; `lp` is the run's
  int32_t meth = 0;
  int32_t calc = 0;
  int32_t typ_pr = 0;
  int32_t row = 0;
  int32_t hour = 0;
  int32_t exp = 0;
  int32_t del = 0;
  int32_t json = 0;
  float eps = 0;
  std::string dir;
  std::string batteries;
  std::string battery;
  std::string ebus;  // `e-bus`
  char razd = 0;
};

// The key table of "battplan.ini", in lookup order.
std::span<const common::SettingKey<BattSettings>> BattSettingKeys();

// Reads the settings file into the defaults (a missing file keeps them). `dir` receives the
// setting `dir` only when it is empty. Then the forcing rules: typ_pr > 2 sets json 0, and
// json > 0 sets exp, row and calc 0.
BattSettings ReadBattSettings(const std::string& path, std::string& dir);

// The counts that a sampling search (novel not 0: the variants' swarm, the charging order)
// forms from two settings must be 32-bit counts: true, or false with the message naming both
// keys (common::CheckSettingProduct, `path` the settings file).
bool CheckSearchShape(const SolveSettings& settings, std::string_view path, std::string& message);

}  // namespace battplan
