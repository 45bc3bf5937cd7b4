/*
 * Helpers for printer tests: a directory from FreshTestDir, whole-file reading and writing through
 * the platform file functions, and Capture, which runs a print function into a file and returns
 * its text.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files.h"
#include "common/testing/test_dir.h"

namespace printer_test {

inline std::filesystem::path FreshDir() { return testing_support::FreshTestDir("ebus_printers_"); }


inline std::string ReadAll(const std::string& path) {
  std::string content;
  platform::ReadWholeFile(path, content);
  return content;
}

inline void WriteAll(const std::string& path, const std::string& content) {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  // ASSERT_TRUE returns from this void function when the open fails, so nothing is written through
  // a null file.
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
  // The inner block has already closed the file, so everything printed is flushed before it is
  // read back.
  return ReadAll(path);
}

}  // namespace printer_test
