#pragma once
#include <cstdio>
#include <string>

namespace common {

// The program-wide debug log: a file in the current directory that a run opens when
// started with the debug flag. Every diagnostic line is written only while it is open
// and is flushed at once. Each deliverable holds one engine, so one log per process.
std::FILE* DebugLog();
bool OpenDebugLog(const std::string& path);
void CloseDebugLog();  // also clears the handle
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens the debug log for a run when asked, and closes it (clearing the handle) when the run
// ends, however it ends.
class DebugLogScope {
 public:
  DebugLogScope(bool open, const std::string& path) {
    if (open) OpenDebugLog(path);
  }
  ~DebugLogScope() { CloseDebugLog(); }
  DebugLogScope(const DebugLogScope&) = delete;
  DebugLogScope& operator=(const DebugLogScope&) = delete;
};

}  // namespace common
