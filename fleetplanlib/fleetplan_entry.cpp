// The exported entry of libfleetplanlib.so.
#include "fleetplan.h"

#include "fleetplan/run/run_fleetplan.h"
#include "platform/c_locale.h"
#include "platform/entry_lock.h"

extern "C" __attribute__((visibility("default"))) int FLEETPLAN(const char* data_dir,
                                                                const char* settings_dir) {
  // Overlapping calls run one after another: the engine keeps program-wide state (the random
  // generator, the debug log, the trace in the current directory).
  const auto call = platform::LockEntry();
  // First of all: a refusal allocates nothing and touches no file (it may come in a signal handler).
  if (call.Refused() != platform::EntryCall::Refusal::kNone) return fleetplan::kCallRefused;
  // The host may have set a decimal-comma LC_NUMERIC; the files are written in "C" numbers.
  const platform::CLocaleScope cLocale;
  // The driver works on copies of its own: the caller's strings are never written.
  fleetplan::RunOptions options;
  options.trace = true;
  return fleetplan::RunFleetplanCatching(data_dir ? data_dir : "", settings_dir ? settings_dir : "",
                                         false, options);
}
