#pragma once
#include <string>

namespace platform {

// A file for code that insists on writing a file by name (Qt's PDF printer), opened by
// Path(). It is held in memory and named through the process's descriptor folder
// ("/proc/self/fd/<n>"), so no folder, not even the temporary one, needs room for it. Where
// that name cannot be opened (no /proc in a chroot or a small container, or no memory files),
// it is a new file in the temporary folder ($TMPDIR, else /tmp) instead. It is gone when its
// owner ends.
class MemoryFile {
 public:
  // `descriptorFolder`: where the process's descriptors are named (a test names a folder
  // that does not exist to see the temporary file taken).
  explicit MemoryFile(const std::string& descriptorFolder = "/proc/self/fd");
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // False when neither kind of file can be made (then nothing can be written into it).
  bool Valid() const { return fd_ >= 0; }
  // False when it had to be a file in the temporary folder.
  bool InMemory() const { return inMemory_; }
  // The name that opens this very file, also for writing: opening it with truncation empties
  // it, as it does any file on disk.
  const std::string& Path() const { return path_; }
  // Everything the file holds now; false when it cannot be read.
  bool Read(std::string& content) const;
  // True when the file has grown to the process's file size limit (`ulimit -f`), where every
  // further write fails (EFBIG): the reason why a writer that tells none (Qt's) stopped.
  bool ReachedSizeLimit() const;

 private:
  void MakeTemporary();

  int fd_ = -1;
  bool inMemory_ = false;
  std::string path_;
};

}  // namespace platform
