/*
 * Backs the fuzz helpers: Fail reports and aborts, Input hands out the front of the data, and
 * ProcessDir makes a pid-named directory under the temporary directory on first use, which
 * WriteProcessFile fills with files and the static's destructor removes at normal exit.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  std::abort();
}

uint8_t Input::Byte() {
  if (rest_.empty()) return 0;
  const auto b = static_cast<uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

std::string_view Input::Until(char delimiter) {
  const size_t at = rest_.find(delimiter);
  const std::string_view part = rest_.substr(0, at);
  // Consumes the delimiter too, so "ab\0cd" gives "ab" and leaves "cd"; without a delimiter
  // everything is consumed.
  rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
  return part;
}

namespace {

// Owns the directory; its destructor runs at a normal exit of the fuzzer.
class ProcessDirectory {
 public:
  ProcessDirectory()
      : path_(std::filesystem::temp_directory_path() / ("ebus_fuzz_" + std::to_string(getpid()))) {
    // Clears what an earlier process with the same pid left behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    text_ = path_.string();
  }
  ~ProcessDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Text() const { return text_; }

 private:
  std::filesystem::path path_;
  std::string text_;
};

}  // namespace

const std::string& ProcessDir() {
  static const ProcessDirectory dir;
  return dir.Text();
}

std::string WriteProcessFile(std::string_view name, std::string_view bytes) {
  std::string path = ProcessDir() + "/" + std::string(name);
  // Write mode truncates, so a file reused between runs holds only this run's bytes.
  std::FILE* file = std::fopen(path.c_str(), "wbe");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
  return path;
}

}  // namespace fuzz
