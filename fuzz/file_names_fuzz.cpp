// The file-name helpers on any texts. Input: byte 0 a number (or -1), byte 1 how many
// numbers to put in a name; then a directory, a file name and an extension separated by
// NUL bytes. (RenameWithNumber and MoveAside rename and delete files and are left out.)
#include <string>
#include <string_view>
#include <vector>

#include "common/text/file_names.h"
#include "fuzz/fuzz_support.h"
#include "platform/paths.h"

namespace {

bool HasSeparator(std::string_view text) {
  for (char c : text) {
    if (platform::IsPathSeparator(c)) return true;
  }
  return false;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The directory with its trailing '/', once: AddSlash is idempotent and changes the caller's
// text the same way as the name builders do.
std::string SlashedDir(std::string_view dir) {
  std::string once(dir);
  const std::string result = common::AddSlash(once);
  FUZZ_CHECK(result == once);
  FUZZ_CHECK(StartsWith(once, dir) && once.size() <= dir.size() + 1);
  FUZZ_CHECK(once.empty() || once.back() == '/');
  std::string twice = once;
  FUZZ_CHECK(common::AddSlash(twice) == once);
  return once;
}

void CheckPathParts(std::string_view path) {
  const int slash = common::LastSlashPos(path);
  std::string dir;
  FUZZ_CHECK(common::ExtractDir(path, dir) == slash);
  FUZZ_CHECK(StartsWith(path, dir) && dir.size() == static_cast<size_t>(slash + 1));
  FUZZ_CHECK(!HasSeparator(path.substr(dir.size())));

  std::string base;
  const int dot = common::CutExtension(base, path);
  FUZZ_CHECK(StartsWith(path, base));
  if (dot < 0) {
    FUZZ_CHECK(base == path);
  } else {
    FUZZ_CHECK(static_cast<size_t>(dot) == base.size() && path[base.size()] == '.');
    const std::string_view extension = path.substr(base.size() + 1);
    FUZZ_CHECK(extension.find('.') == std::string_view::npos && !HasSeparator(extension));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint8_t numberByte = input.Byte();
  const int number = numberByte == 0xFF ? -1 : numberByte;
  const int count = input.Byte() & 7;
  const std::string_view dirText = input.Until('\0');
  const std::string_view name = input.Until('\0');
  const std::string_view extension = input.Rest();

  const std::string slashed = SlashedDir(dirText);
  CheckPathParts(dirText);
  CheckPathParts(name);

  std::string dir(dirText);
  const std::string plain = common::MakeFileName(dir, name);
  FUZZ_CHECK(dir == slashed && plain == slashed + std::string(name));
  CheckPathParts(plain);

  // A number goes in front of the extension: taking its digits out again gives the plain name.
  std::string base;
  common::CutExtension(base, name);
  dir = dirText;
  const std::string numbered = common::MakeFileName(dir, name, number);
  const std::string digits = number < 0 ? "" : std::to_string(number);
  FUZZ_CHECK(numbered.substr(slashed.size() + base.size(), digits.size()) == digits);
  FUZZ_CHECK(std::string(numbered).erase(slashed.size() + base.size(), digits.size()) == plain);

  std::vector<int> numbers(static_cast<size_t>(count), number);
  dir = dirText;
  const std::string multi = common::MakeFileNameNums(dir, name, numbers);
  std::string inserted;
  if (count >= 2) {
    for (int k = 0; k < count; ++k) inserted += "_" + std::to_string(number);
  }
  FUZZ_CHECK(multi.substr(slashed.size() + base.size(), inserted.size()) == inserted);
  FUZZ_CHECK(std::string(multi).erase(slashed.size() + base.size(), inserted.size()) == plain);

  dir = dirText;
  const std::string renamed = common::MakeFileNameExt(dir, name, number, extension);
  FUZZ_CHECK(renamed == slashed + base + digits + "." + std::string(extension));
  return 0;
}
