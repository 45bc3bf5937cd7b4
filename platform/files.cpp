#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include "platform/cancellation.h"
#include "platform/descriptor_io.h"

namespace platform {

void FileCloser::operator()(std::FILE* f) const noexcept {
  if (!f) return;
  const CancellationHeld held;
  std::fclose(f);
}

namespace {

bool IsReadOnlyMode(std::string_view mode) {
  return mode.starts_with('r') && mode.find('+') == std::string_view::npos;
}

// Opens without blocking (a FIFO without a writer would block the open for ever), then keeps
// only a regular file; blocking reads are restored for the stream.
FilePtr OpenRegularFileForReading(const std::string& path, const char* mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return FilePtr(file);
}

}  // namespace

FilePtr OpenFile(const std::string& path, const char* mode) {
  // "e": the descriptor is close-on-exec, so that a program that the caller starts on another
  // thread while the file is open does not hold it for its whole life.
  std::string closeOnExec = mode;
  if (closeOnExec.find('e') == std::string::npos) closeOnExec += 'e';
  FilePtr file;
  {
    // open() is a cancellation point: a stream half made there would be lost.
    const CancellationHeld held;
    file = IsReadOnlyMode(mode) ? OpenRegularFileForReading(path, closeOnExec.c_str())
                                : FilePtr(std::fopen(path.c_str(), closeOnExec.c_str()));
  }
  pthread_testcancel();
  return file;
}

bool IsNonRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

namespace {

// getline's buffer, kept per thread from one line to the next so that reading a table
// allocates nothing once the longest line has been seen. getline works on the buffer itself,
// so that a thread cancelled in its read still frees what it holds.
struct LineBuffer {
  char* data = nullptr;
  size_t capacity = 0;

  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer();
};

// Set when the thread's buffer has been destroyed. The thread that calls exit() destroys its
// thread_local objects before the program's exit handlers run, and these (a static
// destructor, an atexit function of the host) may still call an entry that reads a file.
constinit thread_local bool lineBufferEnded = false;

LineBuffer::~LineBuffer() {
  std::free(data);
  lineBufferEnded = true;
}

bool ReadLineInto(LineBuffer& buffer, std::FILE* file, std::string& line) {
  const ssize_t got = ::getline(&buffer.data, &buffer.capacity, file);
  if (got <= 0) return false;
  const char* data = buffer.data;
  size_t length = static_cast<size_t>(got);
  if (data[length - 1] == '\n') {
    --length;
    if (length > 0 && data[length - 1] == '\r') --length;
  }
  line.assign(data, length);  // keeps the string's capacity
  return true;
}

}  // namespace

bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  if (!file) return false;
  if (lineBufferEnded) {
    LineBuffer own;
    return ReadLineInto(own, file, line);
  }
  thread_local LineBuffer buffer;
  return ReadLineInto(buffer, file, line);
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  content.clear();
  FilePtr file = OpenFile(path, "rb");
  if (!file) return false;
  // Read a regular file straight into the text, sized once; what a growing file adds after
  // that is appended below.
  struct stat st {};
  if (::fstat(::fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    content.resize(static_cast<size_t>(st.st_size));
    content.resize(std::fread(content.data(), 1, content.size(), file.get()));
  }
  // The rest straight into the text's end (never a buffer on the stack: a caller's thread may
  // have a small one).
  constexpr size_t kChunk = 65536;
  for (;;) {
    const size_t had = content.size();
    content.resize(had + kChunk);
    const size_t got = std::fread(content.data() + had, 1, kChunk, file.get());
    content.resize(had + got);
    if (got == 0) break;
  }
  return !std::ferror(file.get());
}

bool ReplaceFileContent(const std::string& path, std::string_view content, std::string* failedPath,
                        bool* cutShort) {
  const std::string fresh = path + ".new";
  FilePtr file = OpenFile(fresh, "w");
  const bool created = file != nullptr;
  const bool written = file && std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
  const bool closed = file && CloseWrittenFile(file);
  if (written && closed && std::rename(fresh.c_str(), path.c_str()) == 0) return true;
  if (failedPath) *failedPath = written && closed ? path : fresh;
  if (cutShort) *cutShort = created && !(written && closed);
  // Only a file of ours: never a directory that bears the name.
  RemoveFile(fresh);
  return false;
}

bool CloseFile(FilePtr& file) {
  std::FILE* f = file.release();
  if (!f) return false;
  const CancellationHeld held;
  return std::fclose(f) == 0;
}

bool CloseWrittenFile(FilePtr& file) {
  if (!file) return false;
  const bool written = std::ferror(file.get()) == 0;
  return CloseFile(file) && written;
}

bool AppendWhole(const std::string& path, std::string_view text) {
  const CancellationHeld held;
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool whole = WriteAll(fd, text, -1) == 0;
  if (!whole && known) {
    if (existed) {
      while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
      }
    } else {
      ::unlink(path.c_str());
    }
  }
  ::close(fd);
  return whole;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// unlink, not remove: a directory that bears a file's name (even an empty one) is never ours
// to delete.
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool IsReadWriteFile(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::access(path.c_str(), R_OK | W_OK) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
