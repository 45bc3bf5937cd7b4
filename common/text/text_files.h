#pragma once
#include <cstdio>
#include <string>

namespace common {

// How a destination file is opened: "w" (created or emptied) or "a" (appended to).
enum class TextFileMode { kWrite, kAppend };

// Appends the source file to an open file: an empty line first when `separator` is set,
// then every line of the source unchanged, whatever its length ("\r\n" line ends become
// "\n"; a last line without a line end stays without one). A file appended to itself
// gets one copy of what it held. 0; -2 without a destination file or when writing it
// fails; -1 when the source cannot be opened or read.
int AppendTextFile(const std::string& source, std::FILE* destination, bool separator);

// Copies (kWrite) or appends (kAppend) the source to the destination path as
// AppendTextFile does. -1 when the source cannot be opened (the destination is then left
// untouched); -2 when the destination cannot be opened, or is the source itself with kWrite.
int CopyTextFile(const std::string& source, const std::string& destination, TextFileMode mode,
                 bool separator);

// Appends, in order, every file named in the list file (one path a line) that can be
// opened for reading and writing; other names are skipped. The first negative result
// ends it and is returned; 0 otherwise. -1 when the list cannot be read (the destination
// is then left untouched), -2 when the destination cannot be opened.
int AppendFilesFromList(const std::string& listPath, const std::string& destination, TextFileMode mode,
                        bool separator);

}  // namespace common
