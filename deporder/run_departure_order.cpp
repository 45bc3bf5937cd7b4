#include "deporder/run_departure_order.h"

#include <array>
#include <span>
#include <string>

#include "common/report/debug_log.h"
#include "common/report/run_reports.h"
#include "common/schedule/departure_output.h"
#include "common/schedule/departure_schedule.h"
#include "common/text/sprintf.h"
#include "common/text/file_names.h"
#include "common/text/settings_table.h"
#include "deporder/departure_input.h"
#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace deporder {
namespace {

// The settings of "deporder.ini"; every member takes its value from the key table below.
struct Settings {
  int32_t json = 0;
  int32_t meth = 0;
  std::string dir;
  char separator = 0;  // key `razd`
};

#define DEPORDER_SETTING(key, value, member) EBUS_SETTING(Settings, key, value, member)

constexpr std::array kKeys = {
    DEPORDER_SETTING("json", "1", &s.json),
    DEPORDER_SETTING("meth", "1", &s.meth),
    DEPORDER_SETTING("dir", "", &s.dir),
    DEPORDER_SETTING("razd", ",", &s.separator),
};
#undef DEPORDER_SETTING

Settings ReadSettings(std::string& dataDir, std::string& settingsDir, std::string& path) {
  const std::span<const common::SettingKey<Settings>> keys = kKeys;
  Settings settings;
  common::SetDefaultSettings(keys, settings);
  // A data directory given by the caller takes precedence over the setting `dir`.
  const bool callerGaveDir = !dataDir.empty();
  settings.dir = dataDir;
  path = settingsDir.empty() ? std::string("deporder.ini") : common::MakeFileName(settingsDir, "deporder.ini");
  common::DebugPrintf("Settings from=<%s>\n", path.c_str());
  common::ReadSettings(path, keys, settings, callerGaveDir ? "dir" : "");
  dataDir = settings.dir;
  return settings;
}

// The order of the groups into "deporder.out" and its JSON twin. No order is no error:
// nothing is written. A file that cannot be created (no descriptor left, a directory in its
// place) or written whole (a full disk) is named in `message` and gives kWriteFailed.
// `report` receives the path of "deporder.out" when it was written.
int WriteOrder(std::string& dataDir, const DepartureInput& input, std::string& message, std::string& report) {
  std::vector<common::DepartureSlot> records;
  if (input.names.size() < input.counts.size() || !common::SpreadDepartures(records, input.counts)) return 0;
  const std::string outPath = common::MakeFileName(dataDir, "deporder.out");
  int result = 0;
  for (const bool json : {false, true}) {
    std::string path = outPath;  // the JSON twin's path for the twin
    bool created = false;
    if (common::WriteDepartures(path, records, input.names, json, &created)) {
      if (!json) report = outPath;
      continue;
    }
    if (!message.empty()) message += '\n';
    message += common::Sprintf(created ? "Cannot write file <%s>" : "Cannot create file <%s>", path.c_str());
    result = kWriteFailed;
  }
  return result;
}

// Reads the input and writes the order or the JSON input. 0, kWriteFailed or a negative
// input status. `report` receives the path of the order written.
int Execute(std::string& dataDir, Settings& settings, std::string& message, std::string& report) {
  if (settings.meth == 2) settings.json = 0;
  const std::string textPath = common::MakeFileName(dataDir, "deporderin.txt");
  if (settings.json != 0) {
    if (int rc = ConvertInputJsonToText(textPath, settings.separator, message); rc != 0) return rc;
  }
  // Where the other entries import their tables: a run that gets here leaves no "errors.out"
  // of an earlier call to be taken for its own.
  platform::RemoveFile(common::MakeFileName(dataDir, "errors.out"));
  DepartureInput input;
  if (int rc = ReadDepartureInput(textPath, settings.separator, input, message); rc != 0) return rc;
  if (settings.meth == 1) return WriteOrder(dataDir, input, message, report);
  // "deporderin.json" is this run's result: one that cannot be written fails as the order does.
  return WriteInputJson(common::MakeFileName(dataDir, "deporderin.json"), input, message) == 0 ? 0 : kWriteFailed;
}

}  // namespace

int RunDepartureOrder(std::string& dataDir, std::string& settingsDir, bool debug, std::string* writtenReport) {
  if (writtenReport) writtenReport->clear();
  std::string report;
  if (const int code = common::CheckRunDirectories(dataDir, settingsDir); code != 0) return code;
  common::DebugLogScope debugLog(debug, "debug_deporder.out");

  std::string settingsPath;
  Settings settings = ReadSettings(dataDir, settingsDir, settingsPath);
  const int64_t start = platform::NowMs();
  if (!dataDir.empty() && !platform::IsUsableDirectory(dataDir)) {
    common::ReportUnusableDataDirectory(dataDir);
    return kDataDirectoryUnusable;
  }

  std::string message;
  const int status = common::IsRefusedSettingsFile(settingsPath, message) ? kCannotOpenSettings
                                                                          : Execute(dataDir, settings, message, report);
  const int result = status == kWriteFailed ? kWriteFailed : status < 0 ? kInputError : kRunDone;
  // Only a failing run has a message; when "errors.out" cannot be written the code alone tells.
  if (!message.empty()) {
    common::DebugPrintf("%s\n", message.c_str());
    common::ReportRunError(dataDir, message);
  }
  common::DebugPrintf("Time solution=%g sec\n", static_cast<double>(platform::NowMs() - start) * 0.001);
  if (writtenReport) *writtenReport = report;
  return result;
}

}  // namespace deporder
