#include "common/text/text_files.h"

#include <vector>

#include "platform/files.h"

namespace common {
namespace {

const char* ModeText(TextFileMode mode) { return mode == TextFileMode::kAppend ? "a" : "w"; }

// Size of a seekable file, -1 when it cannot be told.
long SizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

// Byte copy that turns "\r\n" into "\n". The copy stops at the size the source had when it
// was opened, so a file appended to itself cannot grow without end.
int CopyOpenFile(std::FILE* source, std::FILE* destination, bool separator) {
  if (separator && std::fputc('\n', destination) == EOF) return -2;
  long remaining = SizeOf(source);
  const bool bounded = remaining >= 0;
  std::vector<char> chunk(1 << 16);
  std::string out;
  bool pendingCr = false;
  while (!bounded || remaining > 0) {
    std::size_t want = chunk.size();
    if (bounded && static_cast<unsigned long>(remaining) < want) want = static_cast<std::size_t>(remaining);
    const std::size_t got = std::fread(chunk.data(), 1, want, source);
    if (got == 0) break;
    if (bounded) remaining -= static_cast<long>(got);
    out.clear();
    for (std::size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (pendingCr && c != '\n') out += '\r';
      pendingCr = c == '\r';
      if (!pendingCr) out += c;
    }
    if (std::fwrite(out.data(), 1, out.size(), destination) != out.size()) return -2;
  }
  if (std::ferror(source)) return -1;
  if (pendingCr && std::fputc('\r', destination) == EOF) return -2;
  if (std::fflush(destination) != 0) return -2;
  return 0;
}

}  // namespace

int AppendTextFile(const std::string& source, std::FILE* destination, bool separator) {
  if (!destination) return -2;
  platform::FilePtr in = platform::OpenFile(source, "rb");
  if (!in) return -1;
  return CopyOpenFile(in.get(), destination, separator);
}

int CopyTextFile(const std::string& source, const std::string& destination, TextFileMode mode,
                 bool separator) {
  platform::FilePtr in = platform::OpenFile(source, "rb");
  if (!in) return -1;
  // Opening the source itself with "w" would empty it before it is read.
  if (mode == TextFileMode::kWrite && platform::SameFile(source, destination)) return -2;
  platform::FilePtr out = platform::OpenFile(destination, ModeText(mode));
  if (!out) return -2;
  return CopyOpenFile(in.get(), out.get(), separator);
}

int AppendFilesFromList(const std::string& listPath, const std::string& destination, TextFileMode mode,
                        bool separator) {
  // The whole list is read first, so a list that is also the destination stays usable.
  std::vector<std::string> paths;
  {
    platform::FilePtr list = platform::OpenFile(listPath, "r");
    if (!list) return -1;
    std::string line;
    while (platform::ReadLine(list.get(), line)) paths.push_back(line);
    if (std::ferror(list.get())) return -1;
  }
  platform::FilePtr out = platform::OpenFile(destination, ModeText(mode));
  if (!out) return -2;
  for (const std::string& path : paths) {
    if (!platform::IsReadWriteFile(path)) continue;
    const int result = AppendTextFile(path, out.get(), separator);
    if (result < 0) return result;
  }
  return 0;
}

}  // namespace common
