#pragma once
// Tests that must run as root of their own user and mount namespaces (to mount a small file
// system, without being root on the machine) or as an ordinary user (to meet permission bits,
// which do not stop root). The test program is started again for the one test, as that user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/test_dir.h"

extern char** environ;

namespace testing_support {

enum class TRunAs {
  kNamespaceRoot,  // uid 0 of a new user namespace, in a mount namespace of its own: may mount
  kOrdinaryUser,   // this process when it is not root, else uid 1000 of a new user namespace
};

namespace run_as_detail {

inline constexpr const char* kVariable = "EBUS_TEST_RUN_AS";
inline constexpr int kNoNamespace = 77;

// Async-signal-safe: used between fork and exec.
inline bool WriteText(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const size_t size = std::strlen(text);
  const bool written = ::write(fd, text, size) == static_cast<ssize_t>(size);
  ::close(fd);
  return written;
}

inline void Skip(const std::string& reason) { GTEST_SKIP() << reason; }

}  // namespace run_as_detail

// True when the running test is to go on in this process. Otherwise the test has run in a
// child process as `who`, and its result there is this test's: a failure there fails it (the
// messages are in the output above), a machine that makes no user namespace skips it; the
// caller returns at once. The child is given 180 s.
inline bool RunsAs(TRunAs who) {
  using namespace run_as_detail;
  if (const char* marker = std::getenv(kVariable); marker && *marker) {
    std::ofstream(marker) << "ran";
    return true;
  }
  if (who == TRunAs::kOrdinaryUser && ::geteuid() != 0) return true;

  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::error_code ec;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    ADD_FAILURE() << "the test program cannot be named: " << ec.message();
    return false;
  }
  const std::string marker = (std::filesystem::temp_directory_path() / UniqueTestName("ebus_run_as_")).string();
  std::filesystem::remove(marker, ec);
  const std::string variable = std::string(kVariable) + "=" + marker;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, kVariable, std::strlen(kVariable)) != 0) env.push_back(*e);
  }
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  const bool root = who == TRunAs::kNamespaceRoot;
  const std::string uidMap = (root ? "0 " : "1000 ") + std::to_string(::getuid()) + " 1";
  const std::string gidMap = (root ? "0 " : "1000 ") + std::to_string(::getgid()) + " 1";

  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return false;
  }
  if (child == 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      if (!WriteText("/proc/self/setgroups", "deny") || !WriteText("/proc/self/uid_map", uidMap.c_str()) ||
          !WriteText("/proc/self/gid_map", gidMap.c_str())) {
        ::_exit(kNoNamespace);
      }
    } else if (!(root && ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)) {
      ::_exit(kNoNamespace);  // real root mounts without a user namespace
    }
    // Mounts made in the child stay in it.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    ::execve(argv[0], argv, env.data());
    ::_exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the test as " << (root ? "namespace root" : "an ordinary user") << " did not end within 180 s";
    return false;
  }
  const bool ran = std::filesystem::exists(marker);
  std::filesystem::remove(marker, ec);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace && !ran) {
    Skip("this machine makes no user namespace for the test to run in");
  } else if (!ran) {
    ADD_FAILURE() << "the test did not start as " << (root ? "namespace root" : "an ordinary user");
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the test failed as " << (root ? "namespace root" : "an ordinary user") << " (see above)";
  }
  return false;
}

}  // namespace testing_support
