#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Closes with cancellation held off: a cancellation point in a destructor would throw the
// unwinding of a cancelled thread out of a noexcept function (std::terminate).
struct FileCloser {
  void operator()(std::FILE* f) const noexcept;
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen with an owning handle; null when the file cannot be opened. A file opened only for
// reading ("r", "rb") must be a regular file: a FIFO, a device or a directory is refused at
// once (its open would wait for a writer, or its reads never end). A cancellation of the
// calling thread is acted on only once the handle is made, so that it closes the file. The
// descriptor is close-on-exec (the mode gets "e").
FilePtr OpenFile(const std::string& path, const char* mode);

// True when the path names something that exists but is not a regular file (a directory, a
// FIFO, a device, also through a link): what OpenFile refuses to read although it is there.
bool IsNonRegularFile(const std::string& path);

// Reads the next line of any length into `line`, without its trailing "\n" or "\r\n";
// every byte of the line is kept (also a NUL byte). The string's capacity is reused.
// False at the end of the file (and `line` is empty then).
bool ReadLine(std::FILE* file, std::string& line);

// Reads a whole file as bytes; false when it cannot be opened (also when it is not a regular
// file) or read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Writes a whole file beside its final place ("<path>.new") and renames it into place only
// when it is complete, so a failed write never damages the file that was there. On failure
// `failedPath` (when given) receives the file that failed: the ".new" file when it could not
// be created or written whole, `path` when it could not be replaced (a directory in its
// place); `cutShort` (when given) is set when the ".new" file was made but could not be written
// whole (a full disk), and cleared when the failed file could not be created.
bool ReplaceFileContent(const std::string& path, std::string_view content, std::string* failedPath = nullptr,
                        bool* cutShort = nullptr);

// Closes a file; the handle is empty afterwards. False when the close failed (for a written
// file: the rest of its buffer could not be written). Not a cancellation point: a thread
// cancelled in the middle of a close would lose the stream and its descriptor.
bool CloseFile(FilePtr& file);

// Closes a file that was written; the handle is empty afterwards. False when a write failed
// before (the stream's error flag) or the close failed: a full disk often shows only here,
// when the buffered rest is written out.
bool CloseWrittenFile(FilePtr& file);

// Adds `text` at the end of the file (made when there is none) whole, or leaves the file as it
// was: a write cut short (a full disk, the file size limit) is cut off again, and a file this
// made is removed. False when the text is not there whole.
bool AppendWhole(const std::string& path, std::string_view text);

bool FileExists(const std::string& path);
// Deletes a file (never a directory). False when there was none or it could not be deleted.
bool RemoveFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

// True when the path names an existing regular file that this process may both read and
// write ("can be opened for reading and writing").
bool IsReadWriteFile(const std::string& path);

// True when both paths exist and name the same file (also through links or other spellings).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
