#pragma once
// Pieces of text that the plan reports share.
#include <string>

#include "common/text/sprintf.h"
#include "common/text/text_blanks.h"

namespace fleetplan {

// The end of every paper row (LaTeX): " \\ \hline".
inline constexpr const char* kPaperRowEnd = " \\\\ \\hline";

// A number printed with a format of one double ("%-12.0f", "%14.0f"), without its blanks.
inline std::string TrimmedNumber(const char* format, double value) {
  std::string text = common::Sprintf(format, value);
  common::Trim(text);
  return text;
}

}  // namespace fleetplan
