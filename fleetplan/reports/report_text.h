#pragma once
// Pieces of text that the plan reports share.
#include <cstddef>
#include <cstdio>
#include <string>

#include "common/text/sprintf.h"
#include "common/text/text_blanks.h"

namespace fleetplan {

// The end of every paper row (LaTeX): " \\ \hline".
inline constexpr const char* kPaperRowEnd = " \\\\ \\hline";

// The plan reports are formed in a string and written in blocks of about this size: large
// writes, without holding a whole report of a large city in memory.
inline constexpr size_t kReportBlock = 64 * 1024;

// Writes `text` to `file` and empties it, once it holds a block.
inline void WriteFullBlock(std::FILE* file, std::string& text) {
  if (text.size() < kReportBlock) return;
  std::fwrite(text.data(), 1, text.size(), file);
  text.clear();
}

// A number printed with a format of one double ("%-12.0f", "%14.0f"), without its blanks.
inline std::string TrimmedNumber(const char* format, double value) {
  std::string text = common::Sprintf(format, value);
  common::Trim(text);
  return text;
}

}  // namespace fleetplan
