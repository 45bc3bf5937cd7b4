// A write into a file itself: the file keeps everything but its content, and a write that
// fails leaves the content byte for byte as it was.
#include "platform/file_in_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "common/testing/file_identity.h"
#include "common/testing/run_as.h"
#include "common/testing/test_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AclGivingUser;
using testing_support::IdentityOf;
using testing_support::ReadFile;
using testing_support::TFileIdentity;
using testing_support::TRunAs;
using testing_support::WriteFile;

// Bytes that differ from one file to the next.
std::string Bytes(size_t size, char seed) {
  std::string text(size, '\0');
  for (size_t k = 0; k < size; ++k) text[k] = static_cast<char>(seed + k * 7 % 251);
  return text;
}

// The names in a folder: a file left beside the one written shows here.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

const std::string kOld = Bytes(3000, 'o');

// Each kind of name a user may choose, for a content longer and one shorter than the old:
// the file named gets the content and keeps its inode, owner, mode, links and attributes
// (ACLs too); a link in a loop and a folder are refused with nothing changed; a name that
// names nothing yet is made, through a dangling link the link's target.
TEST(FileInPlace, TheFileItselfGetsTheContentAndKeepsEverythingElse) {
  const testing_support::TempDir dir("in_place");
  struct TCase {
    const char* what;
    std::function<std::string()> make;  // makes the files; returns the name chosen
    std::string file;                   // the file that the name leads to
    int error;
  };
  const std::string target = dir.File("target.pdf");
  const std::string longName = dir.File(std::string(246, 'n') + ".pdf");
  const std::vector<TCase> cases = {
      {"a file", [&] { return target; }, target, 0},
      {"a second hard link", [&] {
         fs::create_hard_link(target, dir.File("second.pdf"));
         return dir.File("second.pdf");
       }, target, 0},
      {"a symbolic link", [&] {
         fs::create_symlink("target.pdf", dir.File("link.pdf"));
         return dir.File("link.pdf");
       }, target, 0},
      {"a name of 250 bytes", [&] {
         fs::rename(target, longName);
         return longName;
       }, longName, 0},
      {"a file with an ACL and an attribute", [&] {
         fs::permissions(target, fs::perms(0640));
         EXPECT_EQ(::setxattr(target.c_str(), "user.note", "kept", 4, 0), 0) << std::strerror(errno);
         const std::string acl = AclGivingUser(65534);
         EXPECT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
             << std::strerror(errno);
         return target;
       }, target, 0},
      {"a link in a loop", [&] {
         fs::create_symlink("l2.pdf", dir.File("l1.pdf"));
         fs::create_symlink("l1.pdf", dir.File("l2.pdf"));
         return dir.File("l1.pdf");
       }, target, ELOOP},
      {"a folder", [&] { return dir.str(); }, target, EISDIR},
  };
  for (const bool longer : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (longer ? ", longer content" : ", shorter content"));
      for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
      WriteFile(target, kOld);
      const std::string chosen = c.make();
      const std::set<std::string> names = NamesIn(dir.path());
      const TFileIdentity before = IdentityOf(c.file);
      const fs::file_type kind = fs::symlink_status(chosen).type();
      const std::string content = Bytes(longer ? 70000 : 1000, 'n');

      const platform::TFileWrite result = platform::WriteFileInPlace(chosen, content);
      EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
      EXPECT_FALSE(result.damaged);
      EXPECT_TRUE(ReadFile(c.file) == (c.error ? kOld : content));
      EXPECT_EQ(IdentityOf(c.file), before);
      EXPECT_EQ(NamesIn(dir.path()), names);
      EXPECT_EQ(fs::symlink_status(chosen).type(), kind);
      if (!c.error && chosen != c.file) {
        EXPECT_TRUE(ReadFile(chosen) == content) << "a name of the file sees other content";
      }
    }
  }
}

TEST(FileInPlace, ANewFileIsMadeAlsoThroughADanglingLink) {
  const testing_support::TempDir dir("in_place_new");
  const std::string content = Bytes(5000, 'c');
  EXPECT_TRUE(platform::WriteFileInPlace(dir.File("new.pdf"), content).Ok());
  EXPECT_TRUE(dir.Read("new.pdf") == content);
  fs::create_symlink("sub/made.pdf", dir.File("dangling.pdf"));
  fs::create_directory(dir.path() / "sub");
  EXPECT_TRUE(platform::WriteFileInPlace(dir.File("dangling.pdf"), content).Ok());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("dangling.pdf"))));
  EXPECT_TRUE(dir.Read("sub/made.pdf") == content);
  EXPECT_EQ(platform::WriteFileInPlace(dir.File("missing/new.pdf"), content).error, ENOENT);
}

// A write that fails after some of the new content is in the file (the file may not grow past
// a limit): the old content is put back whole, at its old length.
TEST(FileInPlace, AWriteThatFailsHalfwayPutsTheOldContentBack) {
  const testing_support::TempDir dir("in_place_limit");
  const std::string file = dir.File("old.pdf");
  WriteFile(file, kOld);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = before;
  limit.rlim_cur = 50000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const platform::TFileWrite result = platform::WriteFileInPlace(file, Bytes(100000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  EXPECT_EQ(result.error, EFBIG) << std::strerror(result.error);
  EXPECT_FALSE(result.damaged);
  EXPECT_TRUE(ReadFile(file) == kOld) << ReadFile(file).size() << " bytes";
}

// A file size limit as `ulimit -f` sets it, with SIGXFSZ as it comes (it would end the
// program): the write fails with EFBIG, and the old content is back.
TEST(FileInPlace, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  const testing_support::TempDir dir("in_place_ulimit");
  const std::string file = dir.File("old.pdf");
  WriteFile(file, kOld);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 8192;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const platform::TFileWrite result = platform::WriteFileInPlace(file, Bytes(20000, 'n'));
    ::_exit(result.error == EFBIG && !result.damaged ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) : "wrong result");
  EXPECT_TRUE(ReadFile(file) == kOld) << ReadFile(file).size() << " bytes";
}

// SIGTERM sent again and again to a process that writes a large file in place over and over
// (over an old file, or as a new file): whenever it ends, the file holds one whole content or
// the other (or none, for a new file), byte for byte. A signal that came while the file was
// being changed ends the process once the file is whole again; the test goes on until many
// did.
TEST(FileInPlace, ASignalThatEndsTheProgramLeavesAWholeFile) {
  const testing_support::TempDir dir("in_place_signal");
  const std::string file = dir.File("printed.pdf");
  const std::string contents[2] = {Bytes(1 << 20, 'a'), Bytes(640 << 10, 'b')};
  // How long a write takes here, so that the signals fall anywhere in one.
  ASSERT_TRUE(platform::WriteFileInPlace(file, contents[0]).Ok());
  const auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(platform::WriteFileInPlace(file, contents[k % 2]).Ok());
  const long oneWrite = std::max<long>(
      100, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 4);
  std::mt19937 random(46);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (const bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "a new file" : "over an old file");
    int landed = 0;  // signals that came while the file was being changed
    // The signal is sent this long after a write began: from a few microseconds (the first
    // steps, making the file and the reservation, are short) to two writes, evenly on a
    // logarithmic scale. A signal that came before the file was changed moves the shortest up
    // to half its delay, so that the signals seek out the window wherever it begins.
    double shortest = 5.0;
    const double longest = 2.0 * static_cast<double>(oneWrite);
    while (landed < 20) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "only " << landed << " signals came within a write";
      WriteFile(file, contents[0]);
      int report[2];
      ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // 'b' before each write, 'e' after it; write k puts contents[k % 2].
        for (unsigned k = 1;; ++k) {
          if (fresh) ::unlink(file.c_str());
          if (::write(report[1], "b", 1) != 1) ::_exit(2);
          if (!platform::WriteFileInPlace(file, contents[k % 2]).Ok()) ::_exit(1);
          if (::write(report[1], "e", 1) != 1) ::_exit(2);
        }
      }
      ::close(report[1]);
      char first = 0;
      ASSERT_EQ(::read(report[0], &first, 1), 1);
      const double delay =
          std::exp(std::uniform_real_distribution<double>(std::log(shortest), std::log(longest))(random));
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay)));
      ::kill(child, SIGTERM);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      std::string said(1, first);
      char buffer[4096];
      for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
      ::close(report[0]);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
      const size_t begun = static_cast<size_t>(std::count(said.begin(), said.end(), 'b'));
      const std::string& written = contents[begun % 2];  // by the last write begun
      const std::string after = fs::exists(file) ? ReadFile(file) : std::string();
      const bool whole = after == contents[0] || after == contents[1] || (fresh && !fs::exists(file));
      ASSERT_TRUE(whole) << "a file of " << after.size() << " bytes after write " << begun;
      // Ended within the write, with its content in place: the signal was held off until then.
      if (said.back() == 'b' && after == written) {
        ++landed;
      } else if (said == "b") {
        shortest = std::min(std::max(shortest, delay / 2), longest / 2);
      }
    }
  }
}

// The device at `original` made anew as `copy`, so that a write that wrongly replaced it would
// never touch the machine's own; the original itself where no device can be made (a process
// that may not make one may not replace the original either).
std::string DeviceLike(const std::string& original, const std::string& copy) {
  struct stat st {};
  if (::stat(original.c_str(), &st) == 0 && ::mknod(copy.c_str(), S_IFCHR | 0666, st.st_rdev) == 0) return copy;
  return original;
}

// A device or a FIFO is written where it stands: a device that takes nothing says why, a FIFO's
// reader gets the whole content, a reader that goes away fails the write with EPIPE instead of
// ending the program, and a FIFO without a reader fails it with ENXIO.
TEST(FileInPlace, DevicesAndFifosAreWrittenWhereTheyStand) {
  const testing_support::TempDir dir("in_place_fifo");
  const std::string content = Bytes(300000, 'f');
  const std::string full = DeviceLike("/dev/full", dir.File("full"));
  EXPECT_EQ(platform::WriteFileInPlace(full, content).error, ENOSPC);
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(full)));
  fs::create_symlink(DeviceLike("/dev/null", dir.File("null")), dir.File("null.pdf"));
  EXPECT_TRUE(platform::WriteFileInPlace(dir.File("null.pdf"), content).Ok());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("null.pdf"))));
  EXPECT_TRUE(fs::is_character_file(dir.File("null.pdf")));

  const std::string fifo = dir.File("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const bool readerStays : {true, false}) {
    SCOPED_TRACE(readerStays ? "a reader that reads all" : "a reader that goes away");
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string got;
    std::thread reading([&] {
      ::fcntl(reader, F_SETFL, 0);
      char buffer[4096];
      // A FIFO that no writer has opened yet reads as ended: the reader waits for the writer.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (;;) {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) {
          got.append(buffer, static_cast<size_t>(n));
          if (!readerStays) break;
        } else if (n == 0 && got.empty() && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
          break;
        }
      }
      ::close(reader);
    });
    const platform::TFileWrite result = platform::WriteFileInPlace(fifo, content);
    reading.join();
    if (readerStays) {
      EXPECT_TRUE(result.Ok()) << std::strerror(result.error);
      EXPECT_TRUE(got == content) << got.size() << " bytes";
    } else {
      EXPECT_EQ(result.error, EPIPE);
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  }

  // A FIFO without a reader is refused at once, never waited for. Should the write wait, a
  // reader comes after a while that only a hang reaches, so that the test ends.
  std::promise<platform::TFileWrite> done;
  std::future<platform::TFileWrite> result = done.get_future();
  std::thread writing([&] { done.set_value(platform::WriteFileInPlace(fifo, "%PDF-1.4 small")); });
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the write waits for a reader";
    const int late = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[64];
    while (late >= 0 && ::read(late, buffer, sizeof buffer) > 0) {
    }
    if (late >= 0) ::close(late);
  }
  writing.join();
  EXPECT_EQ(result.get().error, ENXIO);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

// A small file system mounted in a user namespace of the test's own, filled to its last page:
// a longer content fails with the old content whole and nothing beside it; a content that fits
// where the old one was succeeds; a new file that does not fit is removed again, also one made
// through a dangling link. A bind-mounted file and a mode-0444 file (as root) are written in
// place, keeping their mode.
TEST(FileInPlace, OnAFullFileSystemTheOldContentSurvives) {
  if (!testing_support::RunsAs(TRunAs::kNamespaceRoot)) return;
  const testing_support::TempDir dir("in_place_full");
  const fs::path small = dir.path() / "small";
  fs::create_directories(small);
  ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k"), 0) << std::strerror(errno);
  const std::string old = (small / "old.pdf").string();
  const std::string large = (small / "large.pdf").string();
  WriteFile(old, kOld);
  WriteFile(large, Bytes(30000, 'l'));
  fs::create_symlink("made.pdf", small / "dangling.pdf");
  // The last pages taken.
  {
    std::ofstream filler(small / "filler", std::ios::binary);
    const std::string block(512, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const std::set<std::string> names = NamesIn(small);
  const std::string content = Bytes(20000, 'n');

  EXPECT_EQ(platform::WriteFileInPlace(old, content).error, ENOSPC);
  EXPECT_TRUE(ReadFile(old) == kOld);
  EXPECT_EQ(platform::WriteFileInPlace((small / "new.pdf").string(), content).error, ENOSPC);
  EXPECT_EQ(platform::WriteFileInPlace((small / "dangling.pdf").string(), content).error, ENOSPC);
  EXPECT_EQ(NamesIn(small), names);
  EXPECT_TRUE(platform::WriteFileInPlace(large, content).Ok());
  EXPECT_TRUE(ReadFile(large) == content);

  // A file bind-mounted over another: renaming over it would fail (EBUSY).
  const std::string mounted = dir.File("mounted.pdf");
  WriteFile(mounted, kOld);
  WriteFile(dir.File("source.pdf"), "source");
  ASSERT_EQ(::mount(dir.File("source.pdf").c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr), 0);
  EXPECT_TRUE(platform::WriteFileInPlace(mounted, content).Ok());
  EXPECT_TRUE(dir.Read("source.pdf") == content);
  ::umount2(mounted.c_str(), MNT_DETACH);

  const std::string readOnly = dir.File("read-only.pdf");
  WriteFile(readOnly, kOld);
  fs::permissions(readOnly, fs::perms(0444));
  EXPECT_TRUE(platform::WriteFileInPlace(readOnly, content).Ok());
  EXPECT_TRUE(ReadFile(readOnly) == content);
  EXPECT_EQ(fs::status(readOnly).permissions(), fs::perms(0444));
  ::umount2(small.c_str(), MNT_DETACH);
}

// A sparse file whose length is beyond the free room takes a content that fits: only the new
// content's room is reserved, and nothing is written into holes that no write reached.
TEST(FileInPlace, ASparseFileLongerThanTheFreeRoomIsWritten) {
  if (!testing_support::RunsAs(TRunAs::kNamespaceRoot)) return;
  const testing_support::TempDir dir("in_place_sparse");
  const fs::path small = dir.path() / "small";
  fs::create_directories(small);
  ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k"), 0) << std::strerror(errno);
  const std::string sparse = (small / "sparse.pdf").string();
  WriteFile(sparse, kOld);
  fs::resize_file(sparse, 1 << 20);
  const std::string content = Bytes(20000, 'n');
  const platform::TFileWrite result = platform::WriteFileInPlace(sparse, content);
  EXPECT_TRUE(result.Ok()) << std::strerror(result.error);
  EXPECT_TRUE(ReadFile(sparse) == content) << ReadFile(sparse).size() << " bytes";
  ::umount2(small.c_str(), MNT_DETACH);
}

// As an ordinary user: a writable file in a folder where no file may be added is written; a
// file that may not be written, or that may be written but not read (its content could not be
// kept), is refused with its content as it was, unless it is empty.
TEST(FileInPlace, PermissionsOfAnOrdinaryUser) {
  if (!testing_support::RunsAs(TRunAs::kOrdinaryUser)) return;
  const testing_support::TempDir dir("in_place_user");
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  const std::string content = Bytes(20000, 'n');
  const struct {
    const char* name;
    fs::perms mode;
    const std::string& old;
    int error;
  } cases[] = {
      {"writable.pdf", fs::perms(0644), kOld, 0},
      {"read-only.pdf", fs::perms(0444), kOld, EACCES},
      {"write-only.pdf", fs::perms(0200), kOld, EACCES},
      {"empty-write-only.pdf", fs::perms(0200), "", 0},
  };
  for (const auto& c : cases) {
    WriteFile(locked / c.name, c.old);
    fs::permissions(locked / c.name, c.mode);
  }
  fs::permissions(locked, fs::perms(0555));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (locked / c.name).string();
    const TFileIdentity before = IdentityOf(file);
    EXPECT_EQ(platform::WriteFileInPlace(file, content).error, c.error);
    EXPECT_EQ(IdentityOf(file), before);
    fs::permissions(file, fs::perms(0600));
    EXPECT_TRUE(ReadFile(file) == (c.error ? c.old : content));
  }
  EXPECT_EQ(platform::WriteFileInPlace((locked / "new.pdf").string(), content).error, EACCES);
  fs::permissions(locked, fs::perms(0755));
}

}  // namespace
