#include "common/report/debug_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The debug log is close-on-exec: a program that the window program starts while a run writes
// its log does not hold it.
TEST(DebugLog, IsCloseOnExec) {
  const auto dir = std::filesystem::temp_directory_path() / ("ebus_debug_log_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(common::OpenDebugLog((dir / "debug.out").string()));
  const int flags = fcntl(fileno(common::DebugLog()), F_GETFD);
  common::CloseDebugLog();
  EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
