#pragma once
// Temporary data directories for tests that read and write table files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// "<prefix><suite>_<test>_<pid>": ctest runs the tests of one fixture in parallel processes,
// and several builds of the tree may run their suites at once; none may share a directory.
inline std::string UniqueTestName(std::string prefix) {
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    prefix += std::string(info->test_suite_name()) + "_" + info->name() + "_";
  }
  prefix += std::to_string(::getpid());
  for (char& c : prefix) {
    if (c == '/') c = '_';  // parameterised test names hold '/'
  }
  return prefix;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh directory under the temporary directory, named after the running test and this
// process; it is removed when the test program ends.
inline std::filesystem::path FreshTestDir(const std::string& prefix = "ebus_") {
  struct Cleanup {
    std::vector<std::filesystem::path> dirs;
    ~Cleanup() {
      std::error_code ec;
      for (const auto& dir : dirs) std::filesystem::remove_all(dir, ec);
    }
  };
  static Cleanup cleanup;
  const auto dir = std::filesystem::temp_directory_path() / UniqueTestName(prefix);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  cleanup.dirs.push_back(dir);
  return dir;
}

class TempDir {
 public:
  explicit TempDir(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() / UniqueTestName("ebus_test_" + name + "_");
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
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

// A directory that exists but that this process cannot write: a folder "locked" made in
// `parent` without write permission, or, as root (whom permission bits do not stop),
// "/proc/sys", which the kernel keeps read-only. Empty when the machine offers none (the
// caller skips).
inline std::string NotWritableDirectory(const std::filesystem::path& parent) {
  if (::geteuid() != 0) {
    const std::filesystem::path locked = parent / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return locked.string();
  }
  const char* proc = "/proc/sys";
  return ::access(proc, R_OK | X_OK) == 0 && ::access(proc, W_OK) != 0 ? proc : std::string();
}

}  // namespace testing_support
