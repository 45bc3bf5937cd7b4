#pragma once
// File systems and files that run out of room, for the tests of prints that cannot be written
// whole.
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace shell_test {

// While it lives, no file this process writes may grow past `bytes`: a write beyond fails
// (EFBIG, with SIGXFSZ ignored) as on a file system that is full.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = SIG_DFL;
};

// A file system of `kilobytes` KB (8 unless told) mounted on `dir` while it lives; Mounted() is
// false (and Error() says why) when this process may not mount one: a test that is to run
// without root makes one as root of a user namespace (testing_support::RunsAs).
class TTinyFileSystem {
 public:
  explicit TTinyFileSystem(const std::filesystem::path& dir, int kilobytes = 8) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~TTinyFileSystem() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TTinyFileSystem(const TTinyFileSystem&) = delete;
  TTinyFileSystem& operator=(const TTinyFileSystem&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return dir_; }

  // Takes every byte left with a file of its own ("filler").
  void Fill() const {
    std::FILE* filler = std::fopen((dir_ / "filler").c_str(), "wb");
    if (!filler) return;
    const char block[512] = {};
    while (std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace shell_test
