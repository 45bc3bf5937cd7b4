// The exported entry of libbattplanlib.so.
#include "battplan.h"

#include <cxxabi.h>

#include <exception>
#include <string>

#include "battplan/run/run_battplan.h"
#include "battplan/solve/solver_refused.h"
#include "common/report/run_reports.h"
#include "platform/c_locale.h"
#include "platform/entry_lock.h"

// The cancellation's unwinding carries no object: the catch that lets it pass binds a reference
// to none, which the null check of the sanitizer build would take for a fault.
extern "C" __attribute__((visibility("default"), no_sanitize("null"))) int BATTPLAN(const char* data_dir,
                                                                                    const char* settings_dir) {
  // Overlapping calls run one after another: the engine keeps program-wide state (the random
  // generator of the swarms, the debug log).
  const auto call = platform::LockEntry();
  // First of all: a refusal allocates nothing and touches no file (it may come in a signal handler).
  if (call.Refused() != platform::EntryCall::Refusal::kNone) return battplan::kCallRefused;
  // The host may have set a decimal-comma LC_NUMERIC; the files are written in "C" numbers.
  const platform::CLocaleScope cLocale;
  // The driver works on copies of its own: the caller's strings are never written.
  std::string dataDir = data_dir ? data_dir : "";
  std::string settingsDir = settings_dir ? settings_dir : "";
  const std::string callerDir = dataDir;
  try {
    return battplan::RunBattplan(dataDir, settingsDir, false);
  } catch (const abi::__forced_unwind&) {
    throw;  // the calling thread is cancelled: its unwinding must pass (the entry lock is let go)
  } catch (const battplan::SolverRefused&) {
    return battplan::kCallRefused;  // as the entry's own refusal: no message
  } catch (const std::exception& e) {
    common::ReportInternalError(callerDir, e.what());
  } catch (...) {
    common::ReportInternalError(callerDir, "unknown exception");
  }
  return battplan::kInternalError;
}
