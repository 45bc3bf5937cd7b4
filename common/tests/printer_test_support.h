/*
 * Test helpers for printer output. FreshDir gives each test an empty directory under the temporary
 * directory, named by suite and test. ReadAll and WriteAll move whole file contents through the
 * platform file functions. Capture runs a print callback on a new file in such a directory and
 * returns what it wrote.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"

namespace printer_test {

// A fresh directory under the temporary directory, named after the running test.
inline std::filesystem::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ebus_printers_" + std::string(info->test_suite_name()) + "_" + info->name());
  // Leftovers from an earlier run of the same test are removed first, since the same test always
  // maps to the same name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ReadAll(const std::string& path) {
  std::string content;
  platform::ReadWholeFile(path, content);
  return content;
}

inline void WriteAll(const std::string& path, const std::string& content) {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  // ASSERT_TRUE returns from WriteAll when the open fails, so fwrite never sees a null file.
  ASSERT_TRUE(file);
  std::fwrite(content.data(), 1, content.size(), file.get());
}

// What `print` writes into a fresh file.
inline std::string Capture(const std::function<void(std::FILE*)>& print) {
  const std::string path = (FreshDir() / "capture.txt").string();
  {
    platform::FilePtr file = platform::OpenFile(path, "w");
    if (!file) return "<cannot open>";
    print(file.get());
  }
  return ReadAll(path);
}

}  // namespace printer_test
