#pragma once
// What a print function writes into a stream, as text: for the tests of the printers that take
// a FILE*.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace testing_support {

inline std::string PrintedText(const std::function<void(std::FILE*)>& print) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  if (!file) return {};
  print(file);
  std::fclose(file);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace testing_support
