#include "platform/file_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/descriptor_io.h"
#include "platform/ending_signals_held.h"
#include "platform/write_signals_held.h"

namespace platform {

namespace {

// A descriptor closed when it goes out of scope.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};


// fsync; a file that cannot be synced (EINVAL: the file system offers no sync) counts as synced.
int Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    return errno == EINVAL ? 0 : errno;
  }
  return 0;
}

int Truncate(int fd, size_t size) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Reserves the first `size` bytes without changing the length. A file system that cannot
// reserve is not a failure: the writes then tell whether there is room.
int Reserve(int fd, size_t size) {
  if (size == 0) return 0;
  while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
    if (errno == EINTR) continue;
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return 0;
    return errno;
  }
  return 0;
}

// The old content back in place over what a failed write may have changed (its first
// `changed` bytes; all of it once the file was cut), at its old length, synced; false when any
// step failed. Writing back only what changed puts no data into holes of a sparse file that
// no write reached.
bool PutBack(int fd, const std::string& old, size_t changed) {
  const std::string_view back = std::string_view(old).substr(0, std::min(changed, old.size()));
  return WriteAll(fd, back, 0) == 0 && Truncate(fd, old.size()) == 0 && Sync(fd) == 0;
}

// A regular file that is there, open for writing (and for reading unless `old` is known).
TFileWrite Overwrite(int fd, std::string_view content, const std::string* known) {
  std::string old;
  if (known) {
    old = *known;
  } else if (const int error = ReadAll(fd, old)) {
    return {error, false};
  }
  // From the first change until the file is whole again, old or new: a signal that ends the
  // program waits until then.
  const EndingSignalsHeld held;
  if (const int error = Reserve(fd, content.size())) {
    // A reservation that failed may have taken part of the room beyond the end (ext4 keeps
    // it): a cut at the old length gives it back.
    Truncate(fd, old.size());
    return {error, false};
  }
  int error = WriteAll(fd, content, 0);
  // The data synced while the old blocks beyond the new length are still the file's, so a
  // failure shows where putting the old content back needs no new room.
  if (!error) error = Sync(fd);
  bool cut = false;
  if (!error) error = Truncate(fd, content.size()), cut = error == 0;
  if (!error) error = Sync(fd);
  if (!error) return {};
  return {error, !PutBack(fd, old, cut ? old.size() : content.size())};
}

// The name a dangling link finally names (the link's target, followed through further links);
// `path` itself when it is no link. ELOOP after as many links as open() follows.
int FinalName(const std::string& path, std::string& name) {
  name = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<size_t>(length));
    if (target.empty() || target.front() == '/') {
      name = target;
    } else {
      const size_t slash = name.rfind('/');
      name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + target;
    }
  }
  return ELOOP;
}

// Removes `name` when it still is the file open at `fd` (what this write created).
void RemoveCreated(const std::string& name, int fd) {
  struct stat open {}, named {};
  if (::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
      open.st_ino == named.st_ino) {
    ::unlink(name.c_str());
  }
}

TFileWrite Create(const std::string& path, std::string_view content) {
  std::string name;
  if (const int error = FinalName(path, name)) return {error, false};
  // From the file's making until it is whole or gone again.
  const EndingSignalsHeld held;
  const TDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.Get() < 0) return {errno, false};
  int error = Reserve(fd.Get(), content.size());
  if (!error) error = WriteAll(fd.Get(), content, 0);
  if (!error) error = Sync(fd.Get());
  if (error) RemoveCreated(name, fd.Get());
  return {error, false};
}

// A device or a FIFO: opened write-only (a FIFO opened for reading too would take the content
// itself), written where it stands.
TFileWrite WriteSpecial(int fd, std::string_view content, bool block) {
  int error = WriteAll(fd, content, -1);
  if (!error && block) error = Sync(fd);
  return {error, false};
}

bool IsSpecial(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

// Opens an existing file write-only without waiting: a FIFO without a reader fails at once
// (ENXIO) instead of blocking until one comes. The writes then wait as usual.
int OpenWriteOnly(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

TFileWrite WriteInPlace(const std::string& path, std::string_view content) {
  // A file that turns into another kind between the look and the open is looked at again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && IsSpecial(st.st_mode)) {
      const TDescriptor fd(OpenWriteOnly(path));
      if (fd.Get() < 0) return {errno, false};
      if (::fstat(fd.Get(), &st) != 0) return {errno, false};
      if (!IsSpecial(st.st_mode)) continue;
      return WriteSpecial(fd.Get(), content, S_ISBLK(st.st_mode));
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    std::string empty;
    const std::string* known = nullptr;
    if (fd < 0 && errno == ENOENT) {
      const TFileWrite created = Create(path, content);
      if (created.error == EEXIST) continue;  // made meanwhile by another
      return created;
    }
    if (fd < 0 && errno == EACCES) {
      // Write-only: only an empty file has no content to lose.
      fd = OpenWriteOnly(path);
      if (fd < 0) return {EACCES, false};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
        ::close(fd);
        return {EACCES, false};
      }
      known = &empty;
    }
    if (fd < 0) return {errno, false};
    const TDescriptor open(fd);
    if (::fstat(fd, &st) != 0) return {errno, false};
    if (IsSpecial(st.st_mode)) continue;  // never written while opened for reading too
    return Overwrite(fd, content, known);
  }
  return {EAGAIN, false};
}

}  // namespace

TFileWrite WriteFileInPlace(const std::string& path, std::string_view content) {
  const WriteSignalsHeld held;
  try {
    return WriteInPlace(path, content);
  } catch (const std::bad_alloc&) {
    return {ENOMEM, false};  // no room to keep the old content: nothing was written
  }
}

}  // namespace platform
