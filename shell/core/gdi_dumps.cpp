/*
 * Writes GDI-style font, pen and brush records to a text file, one number per line, with an
 * optional title line first. The Read functions parse the same fields in the same order with
 * fscanf. They read neither the title nor PrintFont's face line, so the caller must consume those
 * lines before reading the numbers back.
 */
#include "shell/core/gdi_dumps.h"

namespace shell {
namespace {

void PrintTitle(std::FILE* file, const char* title) {
  if (title) std::fprintf(file, "%s\n", title);
}

}  // namespace

void PrintLogFont(std::FILE* file, const TLogFont& font, const char* title) {
  if (!file) return;
  PrintTitle(file, title);
  // The order of these 13 fields is the order ReadLogFont assigns them.
  const int fields[13] = {font.height, font.width, font.escapement, font.orientation, font.weight,
                          font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                          font.clipPrecision, font.quality, font.pitchAndFamily};
  // The field width only pads with spaces, which fscanf skips when reading back.
  for (int field : fields) std::fprintf(file, "%4d\n", field);
}

bool PrintFont(std::FILE* file, const TLogFont* font, const char* title) {
  // Writes nothing and returns false when the file or font is null. Otherwise it returns true.
  if (!file || !font) return false;
  PrintTitle(file, title);
  std::fprintf(file, "%s\n", font->face.c_str());
  PrintLogFont(file, *font);
  return true;
}

void PrintPen(std::FILE* file, const TLogPen* pen, const char* title) {
  if (!file) return;
  PrintTitle(file, title);
  if (!pen) {
    // Writes a one-line note instead of the record. ReadLogPen fails on that line, because it
    // starts with text.
    std::fprintf(file, "PrintPen pen=%p\n", static_cast<const void*>(pen));
    return;
  }
  PrintLogPen(file, *pen);
}

void PrintLogPen(std::FILE* file, const TLogPen& pen, const char* title) {
  if (!file) return;
  PrintTitle(file, title);
  // Writes four lines in the order ReadLogPen reads them. Only the style is unsigned.
  std::fprintf(file, "%8u\n%8d\n%8d\n%8d\n", pen.style, pen.widthX, pen.widthY, pen.color);
}

void PrintBrush(std::FILE* file, const TLogBrush* brush, const char* title) {
  if (!file) return;
  PrintTitle(file, title);
  if (!brush) {
    std::fprintf(file, "PrintBrush brush=%p\n", static_cast<const void*>(brush));
    return;
  }
  PrintLogBrush(file, *brush);
}

void PrintLogBrush(std::FILE* file, const TLogBrush& brush, const char* title) {
  if (!file) return;
  PrintTitle(file, title);
  std::fprintf(file, "%8u\n%8d\n%8d\n", brush.style, brush.color, brush.hatch);
}

bool ReadLogPen(std::FILE* file, TLogPen& pen) {
  // True only when all four numbers convert. On a partial read, the fields before the failure are
  // already overwritten.
  return file && std::fscanf(file, "%u%d%d%d", &pen.style, &pen.widthX, &pen.widthY, &pen.color) == 4;
}

bool ReadLogBrush(std::FILE* file, TLogBrush& brush) {
  return file && std::fscanf(file, "%u%d%d", &brush.style, &brush.color, &brush.hatch) == 3;
}

bool ReadLogFont(std::FILE* file, TLogFont& font) {
  if (!file) return false;
  // Reading into a local array leaves the font untouched when any of the 13 numbers fails to read.
  int f[13];
  for (int& field : f) {
    if (std::fscanf(file, "%d", &field) != 1) return false;
  }
  font.height = f[0];
  font.width = f[1];
  font.escapement = f[2];
  font.orientation = f[3];
  font.weight = f[4];
  // Any nonzero value counts as set.
  font.italic = f[5] != 0;
  font.underline = f[6] != 0;
  font.strikeOut = f[7] != 0;
  // Only the low 8 bits are kept. Example: 460 reads back as 204.
  font.charSet = f[8] & 0xFF;  // the byte fields of a LOGFONT
  font.outPrecision = f[9] & 0xFF;
  font.clipPrecision = f[10] & 0xFF;
  font.quality = f[11] & 0xFF;
  font.pitchAndFamily = f[12] & 0xFF;
  return true;
}

}  // namespace shell
