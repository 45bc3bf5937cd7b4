#pragma once
#include <span>

#include "shell/core/string_table.h"

namespace resources {

// String ids of fleetplanview's run step and progress dialog.
enum FleetplanviewString {
  kFoundOneId = 1700,            // "Found solution with total value %g"; also the dialog's found format
  kNotFoundId = 1701,            // the progress dialog's not-found text
  kFoundManyId = 1702,           // "Found %d solutions with total value %g"
  kParetoFoundId = 1705,         // the success box of a Pareto run
  kParetoFoundFormatId = 1706,   // the dialog's found format of a Pareto run: the set's size
  kNoReportAskedId = 1707,       // plans found, but prn_sol=0 asked for no report
  kFleetNoSolutionId = 1750,     // "No solution is found"
  kFleetInputErrorInFileId = 1751,  // "... <%s%c%s>." with the data directory, '/', "errors.out"
  kFleetInputErrorId = 1753,     // "... <errors.out>."
};

// fleetplanview's string table: 1650 "FLEETPLAN", 1700-1702, 1705-1707, 1750, 1751, 1753.
std::span<const shell::TStringEntry> FleetplanviewStrings();

// Texts of the progress dialog (resource 650).
inline constexpr const char* kGaugeCaption = "Optimal planning";
inline constexpr const char* kGaugeMessage = "Optimization of conversion";  // control 205
inline constexpr const char* kGaugeExecuted = "It is executed ";
inline constexpr const char* kGaugeOf = "of";
inline constexpr const char* kGaugeIterations = "iterations";
inline constexpr const char* kGaugeCancel = "Cancel";

}  // namespace resources
