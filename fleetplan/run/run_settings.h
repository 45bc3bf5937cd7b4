#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/text/settings_table.h"
#include "fleetplan/problem/problem.h"

namespace fleetplan {

// The settings of one fleet run ("probl.ini"). Every member takes its value from the key
// table of run_settings.cpp (defaults included), so the table is the one place that says
// what a key means.
struct RunSettings {
  FleetSettings fleet;  // copied into the problem
  int32_t m = 0;        // transformers per loaded node station; "probl.txt" replaces it
  int32_t json = 0;     // 0 text tables, 1 JSON table files, 2 "problem.json"
  std::string dir;      // the data directory: the caller's, else the setting `dir`
  std::string nmf;      // solution file of the methods that read one
  std::string route;    // route short name of meth 6, 7, 22, 23
  std::string bus;      // e-bus type short name of meth 7, 23 (key "e-bus")
  std::string routes;   // route short names of meth 24, 25
  std::string buses;    // e-bus type short names of meth 25, 26 (key "e-buses")
  char razd = ',';      // separator of the text tables
};

// The key table of "probl.ini", in lookup order.
std::span<const common::SettingKey<RunSettings>> RunSettingKeys();

// Every key at its default; `dir` stays empty.
RunSettings DefaultRunSettings();

// The counts that a sampling search of a subproblem (nov_sub not 0) forms from two settings
// must be 32-bit counts: true, or false with the message naming both keys
// (common::CheckSettingProduct, `path` the settings file).
bool CheckSearchShape(const RunSettings& settings, std::string_view path, std::string& message);

// Reads the settings file over `settings`: each known key's value is parsed by its kind, and a
// value that does not parse leaves the setting as it was. With `readDir` false the key `dir`
// is not looked up. `lastLine` receives the last line read (see common::ReadSettingsFile).
// False when the file cannot be opened; the settings then stay as they were.
bool ReadRunSettings(const std::string& path, bool readDir, RunSettings& settings,
                     std::string* lastLine = nullptr);

}  // namespace fleetplan
