#pragma once
#include <span>
#include <string>
#include <string_view>

namespace common {

// Every file of the system is named as: directory text, '/', file name, and optionally a
// number in front of the extension. The extension starts at the last '.' of the file-name
// part (after the last '/' or '\'); dots in directory names never count.

// The directory gains a trailing '/' when it is non-empty and does not end in '/'.
// Returns the (new) directory text.
std::string AddSlash(std::string& dir);

// dir + name; with number >= 0 the number goes in front of the extension
// ("data", "routes.txt", 3 -> "data/routes3.txt"; a name without extension gets it at the
// end). The caller's dir gains its trailing '/' (AddSlash).
std::string MakeFileName(std::string& dir, std::string_view name, int number = -1);

// Like MakeFileName, with "_%d" for each number, in order, in front of the extension.
// With fewer than two numbers the name is taken unchanged.
std::string MakeFileNameNums(std::string& dir, std::string_view name, std::span<const int> numbers);

// dir + base name (name without its extension) + number (when >= 0) + "." + extension.
std::string MakeFileNameExt(std::string& dir, std::string_view name, int number, std::string_view extension);

// Position of the last '/' or '\', -1 when there is none.
int LastSlashPos(std::string_view path);

// dir = the path up to and including its last separator (empty when none); returns that
// separator's position or -1.
int ExtractDir(std::string_view path, std::string& dir);

// base = the name without its extension; returns the position of the extension's dot, or
// -1 (base = whole name) when there is none.
int CutExtension(std::string& base, std::string_view name);

// Renames dir/fileName to: path's current text without its extension (a dot at position 0
// stays), "_%d" of number when number > 0, then suffix. Any file already of that name is
// deleted first. Afterwards both newName and path hold the new name. Results of deleting and
// renaming are not reported.
void RenameWithNumber(std::string_view dir, std::string& newName, std::string& path, std::string_view fileName,
                      std::string_view suffix, int number);

// Renames the file at source to "<numbered dir/fileName without extension>_<reference file
// name without extension>.<fileName's extension>" (no ".<extension>" when fileName has none).
// Returns the new path; the result of the rename is not reported.
std::string MoveAside(const std::string& source, std::string_view dir, std::string_view reference,
                      std::string_view fileName, int number);

// "Cannot open file <path>", the message of an input file that cannot be read; when the path
// names something that is not a regular file (a directory, a FIFO, a device), the message
// says so: "Cannot open file <path>: it is not a regular file".
std::string CannotOpenFileMessage(std::string_view path);

}  // namespace common
