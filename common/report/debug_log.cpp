#include "common/report/debug_log.h"

#include <cstdarg>

#include "platform/cancellation.h"

namespace common {
namespace {
std::FILE* g_debugLog = nullptr;
}

std::FILE* DebugLog() { return g_debugLog; }

// The open and the close are no cancellation points: a thread cancelled in them would leave
// the handle half made or half closed for the next run, and the close runs in DebugLogScope's
// destructor, which the unwinding of a cancellation may not leave.
bool OpenDebugLog(const std::string& path) {
  CloseDebugLog();
  const platform::CancellationHeld held;
  // Close-on-exec: a program started while the log is open does not hold it.
  g_debugLog = std::fopen(path.c_str(), "we");
  return g_debugLog != nullptr;
}

void CloseDebugLog() {
  const platform::CancellationHeld held;
  if (g_debugLog) std::fclose(g_debugLog);
  g_debugLog = nullptr;
}

void DebugPrintf(const char* format, ...) {
  if (!g_debugLog) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(g_debugLog, format, args);
  va_end(args);
  std::fflush(g_debugLog);
}

}  // namespace common
