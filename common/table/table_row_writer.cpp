/*
 * Forms table rows as text. FormLine checks every field's type letter and source before writing
 * any text, then formats each field through FieldText. FieldText's cases follow the order of
 * FieldSource's alternatives: double, float, int16, int32, string. The Print*Row helpers write
 * whole rows straight to a file.
 */
#include "common/table/table_row_writer.h"

#include <string>

#include "common/text/number_text.h"
#include "common/table/text_table.h"
#include "common/text/printf_format.h"
#include "common/text/text_blanks.h"

namespace common {
namespace {


// The text of one field; false when the format does not fit the value.
bool FieldText(const FieldSource& source, const char* format, std::string& text) {
  text.clear();
  switch (source.index()) {
    case 0: {
      const double v = *std::get<0>(source);
      if (format) return PrintfReal(format, v, text);
      AppendShortest(text, v);
      return true;
    }
    case 1: {
      const float v = *std::get<1>(source);
      if (format) return PrintfReal(format, v, text);
      AppendShortest(text, v);
      return true;
    }
    case 2:
      // Both integer widths share "%d" when no format is given.
      return PrintfInteger(format ? format : "%d", *std::get<2>(source), text);
    case 3:
      return PrintfInteger(format ? format : "%d", *std::get<3>(source), text);
    default:
      if (format) return PrintfText(format, *std::get<4>(source), text);
      text = *std::get<4>(source);
      return true;
  }
}

}  // namespace

int FormLine(std::string& out, std::string_view types, std::span<const FieldSource> values, char separator,
             std::span<const bool> trim, std::span<const char* const> formats) {
  out.clear();
  const int n = static_cast<int>(values.size());
  // No text is formed until every source has been checked, so a type or null error leaves `out`
  // empty.
  for (size_t i = 0; i < values.size(); ++i) {
    const int slot = i < types.size() ? TypeLetterSlot(types[i]) : -1;
    // With n = 3 a missing or unknown letter returns -5, while the ~i codes run from -1 (~0) to -3
    // (~2), so the two kinds never meet.
    if (slot < 0) return -n - 2;
    const bool isNull = std::visit([](const auto* p) { return p == nullptr; }, values[i]);
    if (isNull || slot != static_cast<int>(values[i].index())) return -1000;
  }
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    const char* format = i < formats.size() ? formats[i] : nullptr;
    // A format that does not fit stops the row at field i; the fields before it stay in `out`.
    if (!FieldText(values[i], format, text)) return ~static_cast<int>(i);
    if (i < trim.size() && trim[i]) Trim(text);
    // An empty field would vanish into the separators when the row is read back.
    if (text.empty()) return ~static_cast<int>(i);
    if (i > 0) out += separator;
    out += text;
  }
  // Zero sources give 0 and an empty row.
  return n;
}

void PrintIntRow(std::FILE* file, std::span<const int32_t> values, char separator, std::span<const int32_t> mask) {
  if (!file) return;
  std::string row;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) row += separator;
    // A masked-out value still takes its place, so the columns keep their positions.
    row += std::to_string(i < mask.size() && mask[i] == 0 ? 0 : values[i]);
  }
  row += '\n';
  std::fwrite(row.data(), 1, row.size(), file);
}

void PrintFloatRow(std::FILE* file, std::span<const float> values, char separator, std::span<const int32_t> mask) {
  if (!file) return;
  std::string row;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) row += separator;
    AppendShortest(row, i < mask.size() && mask[i] == 0 ? 0.0f : values[i]);
  }
  row += '\n';
  std::fwrite(row.data(), 1, row.size(), file);
}

void PrintCharRow(std::FILE* file, std::string_view characters, char separator) {
  if (!file) return;
  std::string row;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (i > 0) row += separator;
    // Each character is a field of its own: "ab" with ',' gives "a,b".
    row += characters[i];
  }
  row += '\n';
  std::fwrite(row.data(), 1, row.size(), file);
}

}  // namespace common
