#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/local_time.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
  auto dir = fs::temp_directory_path() / ("ebus_platform_extra_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(PlatformFiles, IsReadWriteFile) {
  const auto dir = FreshDir("rw");
  const std::string file = (dir / "a.txt").string();
  std::ofstream(file) << "x";
  EXPECT_TRUE(platform::IsReadWriteFile(file));
  EXPECT_FALSE(platform::IsReadWriteFile((dir / "missing.txt").string()));
  EXPECT_FALSE(platform::IsReadWriteFile(dir.string()));  // a directory is not a file
  EXPECT_FALSE(platform::IsReadWriteFile(""));

  // A read-only file: the answer must agree with whether it really opens for update
  // (a privileged user may still write it).
  const std::string readOnly = (dir / "ro.txt").string();
  std::ofstream(readOnly) << "y";
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const bool opensForUpdate = static_cast<bool>(platform::OpenFile(readOnly, "r+"));
  EXPECT_EQ(platform::IsReadWriteFile(readOnly), opensForUpdate);
  fs::permissions(readOnly, fs::perms::owner_all);
  fs::remove_all(dir);
}

// A result file's name that is taken by a directory: removing "the old file" leaves the
// directory, empty or not.
TEST(PlatformFiles, RemoveFileDeletesFilesOnly) {
  const auto dir = FreshDir("remove");
  const std::string file = (dir / "solution.out").string();
  std::ofstream(file) << "x";
  EXPECT_TRUE(platform::RemoveFile(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(platform::RemoveFile(file));

  const std::string emptyDir = (dir / "solution.json").string();
  fs::create_directory(emptyDir);
  EXPECT_FALSE(platform::RemoveFile(emptyDir));
  EXPECT_TRUE(fs::is_directory(emptyDir));
  fs::remove_all(dir);
}

TEST(PlatformFiles, SameFile) {
  const auto dir = FreshDir("same");
  const std::string a = (dir / "a.txt").string();
  const std::string b = (dir / "b.txt").string();
  std::ofstream(a) << "a";
  std::ofstream(b) << "a";
  EXPECT_TRUE(platform::SameFile(a, a));
  EXPECT_TRUE(platform::SameFile(a, (dir / "." / "a.txt").string()));
  EXPECT_FALSE(platform::SameFile(a, b));  // equal content, different files
  EXPECT_FALSE(platform::SameFile(a, (dir / "missing").string()));
  fs::create_hard_link(a, dir / "link.txt");
  EXPECT_TRUE(platform::SameFile(a, (dir / "link.txt").string()));
  fs::remove_all(dir);
}

TEST(PlatformLocalTime, FieldsAreInRange) {
  const platform::LocalDateTime t = platform::NowLocal();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_GE(t.second, 0);
  EXPECT_LE(t.second, 60);  // a leap second
}

// A file whose writes fail (a link to /dev/full, as a full disk) is caught when it is closed,
// however small the text: the buffered rest is written only then.
TEST(PlatformFiles, CloseWrittenFileCatchesAFullDisk) {
  const auto dir = FreshDir("close");
  fs::create_symlink("/dev/full", dir / "full.out");
  for (const auto& [name, ok] : {std::pair{"plain.out", true}, std::pair{"full.out", false}}) {
    SCOPED_TRACE(name);
    platform::FilePtr file = platform::OpenFile((dir / name).string(), "w");
    ASSERT_TRUE(file);
    std::fputs("a short text\n", file.get());
    EXPECT_EQ(platform::CloseWrittenFile(file), ok);
    EXPECT_FALSE(file);
  }
}

// The file that failed: the fresh one beside the old when it cannot be written (cut short) or
// created, the old one when it cannot be replaced (a directory bears its name: not created).
TEST(PlatformFiles, ReplaceFileContentNamesTheFileThatFailed) {
  const auto dir = FreshDir("replace_names");
  const std::string full = (dir / "full.txt").string();
  fs::create_symlink("/dev/full", full + ".new");
  std::string failed;
  bool cutShort = false;
  EXPECT_FALSE(platform::ReplaceFileContent(full, "text\n", &failed, &cutShort));
  EXPECT_EQ(failed, full + ".new");
  EXPECT_TRUE(cutShort);
  EXPECT_FALSE(fs::exists(fs::symlink_status(full + ".new")));  // the link of ours is gone, nothing else

  const std::string taken = (dir / "taken.txt").string();
  fs::create_directory(taken);
  failed.clear();
  EXPECT_FALSE(platform::ReplaceFileContent(taken, "text\n", &failed, &cutShort));
  EXPECT_EQ(failed, taken);
  EXPECT_FALSE(cutShort);
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_FALSE(fs::exists(taken + ".new"));

  const std::string besideTaken = (dir / "beside.txt").string();
  fs::create_directory(besideTaken + ".new");
  cutShort = true;
  EXPECT_FALSE(platform::ReplaceFileContent(besideTaken, "text\n", &failed, &cutShort));
  EXPECT_EQ(failed, besideTaken + ".new");
  EXPECT_FALSE(cutShort);
  EXPECT_TRUE(fs::is_directory(besideTaken + ".new"));
}

// Every file opened is close-on-exec, whatever the mode: a program that another thread starts
// while it is open does not hold it.
TEST(PlatformFiles, OpenedFilesAreCloseOnExec) {
  const auto dir = FreshDir("close_on_exec");
  const std::string path = (dir / "a.txt").string();
  std::ofstream(path) << "x\n";
  for (const char* mode : {"r", "rb", "r+", "w", "wb", "a", "ab", "we"}) {
    SCOPED_TRACE(mode);
    platform::FilePtr file = platform::OpenFile(path, mode);
    ASSERT_TRUE(file);
    const int flags = fcntl(fileno(file.get()), F_GETFD);
    EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0);
  }
}

// Only a regular file (also through a link) is opened for reading: a FIFO, a device or a
// directory is refused at once. The FIFO is held open here for writing, so that an open that
// does not refuse it returns instead of waiting for a writer.
TEST(PlatformFiles, OnlyRegularFilesAreOpenedForReading) {
  const auto dir = FreshDir("regular");
  const std::string file = (dir / "table.txt").string();
  std::ofstream(file) << "a,b\n";
  fs::create_symlink(file, dir / "link.txt");
  const std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  fs::create_directory(dir / "dir.txt");

  for (const char* name : {"table.txt", "link.txt"}) {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(platform::OpenFile(path, "r")) << name;
    std::string content;
    EXPECT_TRUE(platform::ReadWholeFile(path, content)) << name;
    EXPECT_EQ(content, "a,b\n");
    EXPECT_FALSE(platform::IsNonRegularFile(path)) << name;
  }
  for (const char* name : {"fifo.txt", "zero.txt", "dir.txt"}) {
    const std::string path = (dir / name).string();
    EXPECT_FALSE(platform::OpenFile(path, "r")) << name;
    EXPECT_FALSE(platform::OpenFile(path, "rb")) << name;
    EXPECT_TRUE(platform::IsNonRegularFile(path)) << name;
  }
  // A missing file is no non-regular one: it is simply missing.
  EXPECT_FALSE(platform::IsNonRegularFile((dir / "missing.txt").string()));
  // Writing is not the reader's business: /dev/null still takes a text.
  EXPECT_TRUE(platform::OpenFile("/dev/null", "w"));
  ::close(writer);
  fs::remove_all(dir);
}

}  // namespace
