#pragma once
// Helpers shared by the fuzz targets: choices taken from the front of the input, a checked
// property that ends the run as a crash, and a temporary directory of the running process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Prints the property that failed and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// The input of one run: a few bytes of choices at the front, the rest the text to parse.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte (0 once the input is used up).
  uint8_t Byte();
  // The text up to the next `delimiter` (or the end), which is consumed with it.
  std::string_view Until(char delimiter);
  // Everything not taken yet.
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// A directory of this process's own under the temporary directory ($TMPDIR), created on the
// first call and removed when the process ends normally.
const std::string& ProcessDir();

// The file `name` in ProcessDir() holding exactly `bytes`; returns its path.
std::string WriteProcessFile(std::string_view name, std::string_view bytes);

}  // namespace fuzz
