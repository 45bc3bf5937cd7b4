/*
 * Gives the caller a path it can open to write, backed by an anonymous memory file named through
 * `descriptorFolder` and the descriptor's number when that name opens, else by a temporary file
 * under TMPDIR or /tmp. Read takes the content back through the descriptor kept open; the
 * destructor removes only a temporary file still under its name.
 */
#include "platform/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/descriptor_io.h"

namespace platform {

MemoryFile::MemoryFile(const std::string& descriptorFolder)
    : fd_(::memfd_create("ebus-memory-file", MFD_CLOEXEC)) {
  if (fd_ >= 0) {
    path_ = descriptorFolder + "/" + std::to_string(fd_);
    // The name must open, the way the writer will open it.
    const int probe = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe >= 0) {
      ::close(probe);
      inMemory_ = true;
      return;
    }
    ::close(fd_);
    fd_ = -1;
  }
  MakeTemporary();
}

void MemoryFile::MakeTemporary() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; mkostemp replaces the six X's in `name`, which then holds the
  // real path.
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/ebus-drawing-XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  // On failure fd_ is negative and path_ empty, so Read returns false and the destructor does
  // nothing.
  path_ = fd_ >= 0 ? name : std::string();
}

MemoryFile::~MemoryFile() {
  if (fd_ < 0) return;
  if (!inMemory_) {
    // Only the file made here, not one that took its name since.
    struct stat open {}, named {};
    if (::fstat(fd_, &open) == 0 && ::lstat(path_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
        open.st_ino == named.st_ino) {
      ::unlink(path_.c_str());
    }
  }
  ::close(fd_);
}

bool MemoryFile::Read(std::string& content) const {
  content.clear();
  return fd_ >= 0 && ReadAll(fd_, content) == 0;
}

bool MemoryFile::ReachedSizeLimit() const {
  rlimit limit{};
  struct stat st {};
  // False with no limit, or when the limit or size cannot be read; true once the size reaches the
  // soft limit.
  return fd_ >= 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         ::fstat(fd_, &st) == 0 && static_cast<rlim_t>(st.st_size) >= limit.rlim_cur;
}

}  // namespace platform
