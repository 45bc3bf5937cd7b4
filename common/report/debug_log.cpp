#include "common/report/debug_log.h"

#include <cstdarg>

namespace common {
namespace {
std::FILE* g_debugLog = nullptr;
}

std::FILE* DebugLog() { return g_debugLog; }

bool OpenDebugLog(const std::string& path) {
  CloseDebugLog();
  g_debugLog = std::fopen(path.c_str(), "w");
  return g_debugLog != nullptr;
}

void CloseDebugLog() {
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
