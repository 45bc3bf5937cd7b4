#pragma once
#include <span>

#include "shell/core/string_table.h"

namespace resources {

// String ids of battplanview's run step (1600 and 1650 are the shell's).
enum BattplanviewString {
  kBattNoSolutionId = 1655,        // "No solution is found"
  kBattInputErrorInFileId = 1656,  // "... <%s%c%s>." with the data directory, '/', "errors.out"
  kBattNoVariantsId = 1657,        // no feasible battery variants
  kBattInputErrorId = 1658,        // "... <errors.out>."
};

// battplanview's string table: 1650 "BATTPLAN", 1655-1658.
std::span<const shell::TStringEntry> BattplanviewStrings();

}  // namespace resources
