#pragma once
#include <cstdint>
#include <cstdio>

#include "shell/core/log_font.h"

namespace shell {

// The fields of a Windows LOGPEN and LOGBRUSH; colours are 0x00BBGGRR.
struct TLogPen {
  unsigned style = 0;  // 0 solid
  int widthX = 1;
  int widthY = 0;
  int color = 0;
};

struct TLogBrush {
  unsigned style = 0;  // 0 solid, 1 hollow, 2 hatched
  int color = 0;
  int hatch = 0;
};

// Text dumps to an open file; each does nothing without a file. A title line comes first
// when a title is given.
void PrintLogFont(std::FILE* file, const TLogFont& font, const char* title = nullptr);
// The face name line, then the 13 fields; false when there is no font.
bool PrintFont(std::FILE* file, const TLogFont* font, const char* title = nullptr);
// A pen or brush: "PrintPen pen=(nil)" or "PrintBrush brush=(nil)" for none, else its fields
// as PrintLogPen and PrintLogBrush write them ("%8u", then "%8d" for each further field).
void PrintPen(std::FILE* file, const TLogPen* pen, const char* title = nullptr);
void PrintBrush(std::FILE* file, const TLogBrush* brush, const char* title = nullptr);
void PrintLogPen(std::FILE* file, const TLogPen& pen, const char* title = nullptr);
void PrintLogBrush(std::FILE* file, const TLogBrush& brush, const char* title = nullptr);

// Read back what the dumps write, in the same order (the face name is not read); false when a
// field is missing.
bool ReadLogPen(std::FILE* file, TLogPen& pen);
bool ReadLogBrush(std::FILE* file, TLogBrush& brush);
bool ReadLogFont(std::FILE* file, TLogFont& font);

}  // namespace shell
