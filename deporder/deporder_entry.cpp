// The exported entry of libdeporderlib.so.
#include "deporder.h"

#include <exception>
#include <string>

#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "deporder/run_departure_order.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

// Last resort for a failure that escaped the driver: its text goes to "errors.out" in the
// data directory (the current directory when none is known).
void ReportInternalError(std::string dataDir, const char* what) {
  platform::FilePtr file = platform::OpenFile(common::MakeFileName(dataDir, "errors.out"), "w");
  if (file) std::fprintf(file.get(), "Internal error: %s\n", what);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int DEPORDER(const char* data_dir,
                                                               const char* settings_dir) {
  // The host may have set a decimal-comma LC_NUMERIC; the files are written in "C" numbers.
  const platform::CLocaleScope cLocale;
  // The driver works on copies of its own: the caller's strings are never written.
  std::string dataDir = data_dir ? data_dir : "";
  std::string settingsDir = settings_dir ? settings_dir : "";
  try {
    return deporder::RunDepartureOrder(dataDir, settingsDir, false);
  } catch (const std::exception& e) {
    ReportInternalError(dataDir, e.what());
  } catch (...) {
    ReportInternalError(dataDir, "unknown exception");
  }
  return deporder::kInternalError;
}
