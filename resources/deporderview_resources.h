#pragma once
#include <span>

#include "shell/core/string_table.h"

namespace resources {

// String ids of deporderview's run step.
enum DeporderviewString {
  kNoSolutionId = 1700,         // "No solution is found"
  kInputErrorInFileId = 1701,   // "... <%s%c%s>." with the data directory, '/', "errors.out"
  kInputErrorId = 1703,         // "... <errors.out>."
};

// deporderview's string table: 1650 "DEPORDERPLAN", 1700, 1701, 1703.
std::span<const shell::TStringEntry> DeporderviewStrings();

}  // namespace resources
