#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/testing/run_as.h"
#include "common/testing/test_dir.h"

#include "platform/files.h"
#include "platform/memory_file.h"

namespace {

// What is written by the file's name is read back, each write opened anew and truncating:
// a shorter text after a longer one leaves nothing of the longer behind.
void ExpectWrittenByNameReadBack(const platform::MemoryFile& file) {
  ASSERT_TRUE(file.Valid());
  std::string text;
  ASSERT_TRUE(file.Read(text));
  EXPECT_EQ(text, "");
  std::string large(3 << 20, 'x');
  for (size_t k = 0; k < large.size(); k += 4099) large[k] = static_cast<char>('a' + k % 26);
  const std::string writes[] = {large, "%PDF-1.4\nshort\n%%EOF\n", "", std::string("a\0b", 3)};
  for (const std::string& written : writes) {
    SCOPED_TRACE(written.size());
    platform::FilePtr out = platform::OpenFile(file.Path(), "wb");
    ASSERT_TRUE(out);
    EXPECT_EQ(std::fwrite(written.data(), 1, written.size(), out.get()), written.size());
    EXPECT_TRUE(platform::CloseWrittenFile(out));
    EXPECT_TRUE(file.Read(text));
    EXPECT_EQ(text, written);
  }
}

TEST(MemoryFile, WhatIsWrittenByItsNameIsReadBackWhole) {
  const platform::MemoryFile file;
  EXPECT_TRUE(file.InMemory());
  ExpectWrittenByNameReadBack(file);
}

// Where the descriptor folder cannot be opened, the file is one in the temporary folder,
// written and read the same way, and gone when its owner ends.
TEST(MemoryFile, WithoutTheDescriptorFolderATemporaryFileServes) {
  const testing_support::TempDir dir("memory_file");
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", dir.str().c_str(), 1);
  std::string path;
  {
    const platform::MemoryFile file(dir.File("no-such-folder"));
    EXPECT_FALSE(file.InMemory());
    path = file.Path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir.path());
    ExpectWrittenByNameReadBack(file);
  }
  if (before) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A writer that stopped at the file size limit (`ulimit -f`) tells no reason; the file at the
// limit tells it. A file below the limit, or without one, does not: its writer stopped for
// another reason. For the memory file and the temporary one alike.
TEST(MemoryFile, AFileAtTheSizeLimitSaysSo) {
  const testing_support::TempDir dir("memory_file_limit");
  const std::string folders[] = {"/proc/self/fd", dir.File("no-such-folder")};
  for (const std::string& folder : folders) {
    const platform::MemoryFile file(folder);
    SCOPED_TRACE(file.InMemory() ? "in memory" : "a temporary file");
    ASSERT_TRUE(file.Valid());
    EXPECT_FALSE(file.ReachedSizeLimit());
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = 8192;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const size_t sizes[2] = {4000, 20000};  // below the limit, past it
    bool written[2] = {}, reached[2] = {};
    for (int k = 0; k < 2; ++k) {
      const std::string text(sizes[k], 'x');
      platform::FilePtr out = platform::OpenFile(file.Path(), "wb");
      written[k] = out && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size();
      written[k] = platform::CloseWrittenFile(out) && written[k];
      reached[k] = file.ReachedSizeLimit();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal);
    EXPECT_TRUE(written[0]);
    EXPECT_FALSE(reached[0]);
    EXPECT_FALSE(written[1]);
    EXPECT_TRUE(reached[1]);
    EXPECT_FALSE(file.ReachedSizeLimit()) << "without the limit";
  }
}

// The same in a process that sees no /proc (a file system laid over it in a mount namespace
// of the test's own, as in a chroot or a small container).
TEST(MemoryFile, WithoutProcATemporaryFileServes) {
  if (!testing_support::RunsAs(testing_support::TRunAs::kNamespaceRoot)) return;
  ASSERT_EQ(::mount("tmpfs", "/proc", "tmpfs", MS_NOSUID | MS_NODEV, "size=16k"), 0) << std::strerror(errno);
  {
    const platform::MemoryFile file;
    EXPECT_FALSE(file.InMemory());
    ExpectWrittenByNameReadBack(file);
  }
  ::umount2("/proc", MNT_DETACH);
}

}  // namespace
