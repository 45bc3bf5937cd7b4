#pragma once
// Temporary data directories for tests that read and write table files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// A fresh directory under the temporary directory, named after the running test.
inline std::filesystem::path FreshTestDir(const std::string& prefix = "ebus_") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised test names hold '/'
  }
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDir {
 public:
  // The directory's name also carries the running test's name: ctest runs the tests of one
  // fixture in parallel processes, and they must never share a directory.
  explicit TempDir(const std::string& name) {
    std::string unique = "ebus_test_" + name;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      unique += std::string("_") + info->test_suite_name() + "_" + info->name();
    }
    for (char& c : unique) {
      if (c == '/') c = '_';  // parameterised test names hold '/'
    }
    path_ = std::filesystem::temp_directory_path() / unique;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream out(File(name), std::ios::binary);
    out << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
