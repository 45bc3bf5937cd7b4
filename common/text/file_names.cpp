/*
 * Builds and edits file names for the system's data files. ExtensionDot finds the extension of the
 * last path component, and Numbered splices text in front of it. The Make* builders append their
 * result to the directory after AddSlash has given it a trailing separator, so each builder also
 * changes the caller's dir in place. CutExtension and LastSlashPos serve both the builders and the
 * two rename helpers, which compute a target name and then rename through the platform layer.
 */
#include "common/text/file_names.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace common {
namespace {

// Position of the dot that starts the extension of the last path component, npos if none.
size_t ExtensionDot(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return dot;
  // A dot before the last separator belongs to a directory: "a.b/c" has its dot at 1 and its slash
  // at 3, giving npos.
  const int slash = LastSlashPos(name);
  if (slash >= 0 && dot < static_cast<size_t>(slash)) return std::string_view::npos;
  return dot;
}

// name with `insert` put in front of its extension.
std::string Numbered(std::string_view name, std::string_view insert) {
  // With no extension the dot is npos, so substr keeps the whole name and insert goes at its end;
  // "routes.txt" with "3" gives "routes3.txt".
  const size_t dot = ExtensionDot(name);
  std::string out(name.substr(0, dot));
  out += insert;
  if (dot != std::string_view::npos) out += name.substr(dot);
  return out;
}

}  // namespace

std::string AddSlash(std::string& dir) {
  platform::EnsureTrailingSeparator(dir);
  return dir;
}

std::string MakeFileName(std::string& dir, std::string_view name, int number) {
  std::string out = AddSlash(dir);
  if (number < 0) {
    out += name;
  } else {
    out += Numbered(name, std::to_string(number));
  }
  return out;
}

std::string MakeFileNameNums(std::string& dir, std::string_view name, std::span<const int> numbers) {
  std::string out = AddSlash(dir);
  // One number or none leaves the name as it is; {2, 5} on "routes.txt" gives "routes_2_5.txt".
  if (numbers.size() < 2) {
    out += name;
    return out;
  }
  std::string insert;
  for (int n : numbers) {
    insert += '_';
    insert += std::to_string(n);
  }
  out += Numbered(name, insert);
  return out;
}

std::string MakeFileNameExt(std::string& dir, std::string_view name, int number, std::string_view extension) {
  std::string out = AddSlash(dir);
  // The old extension is dropped even when number < 0: "a.txt", 2, "csv" gives "a2.csv".
  out += name.substr(0, ExtensionDot(name));
  if (number >= 0) out += std::to_string(number);
  out += '.';
  out += extension;
  return out;
}

int LastSlashPos(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (platform::IsPathSeparator(path[i - 1])) return static_cast<int>(i - 1);
  }
  return -1;
}

int ExtractDir(std::string_view path, std::string& dir) {
  const int slash = LastSlashPos(path);
  // slash + 1 is 0 when there is no separator, so dir becomes empty.
  dir.assign(path.substr(0, static_cast<size_t>(slash + 1)));
  return slash;
}

int CutExtension(std::string& base, std::string_view name) {
  const size_t dot = ExtensionDot(name);
  base.assign(name.substr(0, dot));
  return dot == std::string_view::npos ? -1 : static_cast<int>(dot);
}

void RenameWithNumber(std::string_view dir, std::string& newName, std::string& path, std::string_view fileName,
                      std::string_view suffix, int number) {
  std::string base;
  // A result of 0 means the dot is the first character, as in ".cfg", and the whole text is kept
  // as the base.
  if (CutExtension(base, path) == 0) base = path;  // a leading dot is not an extension here
  newName = base;
  if (number > 0) {
    newName += '_';
    newName += std::to_string(number);
  }
  newName += suffix;
  // newName comes from path's old text, not from dir, so its directory is whatever path held; path
  // is set to dir/fileName only for the rename and then takes the new name.
  path = platform::JoinPath(dir, fileName);
  platform::RemoveFile(newName);
  platform::RenameFile(path, newName);
  path = newName;
}

std::string MoveAside(const std::string& source, std::string_view dir, std::string_view reference,
                      std::string_view fileName, int number) {
  std::string dirText(dir);
  std::string target;
  // target starts as the numbered dir/fileName without its extension. For example, dir "out",
  // fileName "r.txt", number 2 and reference "x/base.dat" give "out/r2_base.txt".
  CutExtension(target, MakeFileName(dirText, fileName, number));
  std::string referenceBase;
  // LastSlashPos + 1 is 0 without a separator, so the whole reference is taken.
  CutExtension(referenceBase, reference.substr(static_cast<size_t>(LastSlashPos(reference) + 1)));
  target += '_';
  target += referenceBase;
  const size_t dot = ExtensionDot(fileName);
  if (dot != std::string_view::npos) target += fileName.substr(dot);
  platform::RenameFile(source, target);
  return target;
}

std::string CannotOpenFileMessage(std::string_view path) {
  std::string message = "Cannot open file <";
  message.append(path).append(">");
  if (platform::IsNonRegularFile(std::string(path))) message += ": it is not a regular file";
  return message;
}

}  // namespace common
