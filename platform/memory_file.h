#pragma once
#include <string>

namespace platform {

// A file held in memory only, which code that insists on writing a file by name (Qt's PDF
// printer) opens by Path(): no folder, not even the temporary one, needs room for it. It is
// gone when its owner ends.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // False when the system offers no such file (then nothing can be written into it).
  bool Valid() const { return fd_ >= 0; }
  // The name that opens this very file ("/proc/self/fd/<n>"), also for writing: opening it
  // with truncation empties it, as it does a file on disk.
  const std::string& Path() const { return path_; }
  // Everything the file holds now; false when it cannot be read.
  bool Read(std::string& content) const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace platform
