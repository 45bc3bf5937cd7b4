#pragma once
#include <string>

#include "common/report/array_printer.h"

namespace common {

// Array-printer options with a title (and elements per row) only.
inline PrintMasOptions TitledMas(std::string title, int perRow = 10) {
  PrintMasOptions options;
  options.title = std::move(title);
  options.perRow = perRow;
  return options;
}

}  // namespace common
