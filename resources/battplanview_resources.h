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
  kBattComputingId = 1659,         // the frame's notice during the run
  kBattClosesAfterRunId = 1660,    // the notice after a close during the run
};

// battplanview's string table: 1650 "BATTPLAN", 1655-1660.
std::span<const shell::TStringEntry> BattplanviewStrings();

}  // namespace resources
