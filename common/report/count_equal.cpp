/*
 * Counts the elements of an array that lie within a fixed tolerance of a value, and can write the
 * count or the matching positions to a file. IsCountCode rejects unsupported type codes. ValueAt
 * reads any accepted element as a double, so a single comparison serves every code. CountEqual
 * does both the scan and the writing. CountEqualWithList runs it twice: a counting pass, then a
 * listing pass that repeats the same scan.
 */
#include "common/report/count_equal.h"

#include <cmath>
#include <cstdint>

namespace common {
namespace {

// Absolute, not relative: a value of 3 matches 3.000005 but not 3.00002, and the same distance is
// used for tiny and huge values alike.
constexpr double kTolerance = 0.00001;

bool IsCountCode(char code) {
  return code == 'd' || code == 'f' || code == 'h' || code == 'i' || code == 'l' || code == 'p';
}

double ValueAt(const void* array, char code, int pos) {
  switch (code) {
    case 'd': return static_cast<const double*>(array)[pos];
    case 'f': return static_cast<const float*>(array)[pos];
    case 'h': return static_cast<const int16_t*>(array)[pos];
    // Code p compares addresses: the pointer is turned into an integer and then a double, so a
    // value matches only the element holding that address.
    case 'p': return static_cast<double>(reinterpret_cast<std::uintptr_t>(static_cast<const void* const*>(array)[pos]));
    default: return static_cast<const int32_t*>(array)[pos];  // i, l
  }
}

}  // namespace

int CountEqual(std::FILE* file, const std::string& title, const void* array, char code, int count,
               double value, bool countOnly) {
  if (!array || count <= 0 || !IsCountCode(code)) return 0;
  if (file) std::fputs(title.c_str(), file);
  int found = 0;
  int onLine = 0;
  for (int i = 0; i < count; ++i) {
    // Written as a negated <= so that a NaN element or value never counts, since every comparison
    // with NaN is false.
    if (!(std::fabs(value - ValueAt(array, code, i)) <= kTolerance)) continue;
    ++found;
    if (!file || countOnly) continue;
    std::fprintf(file, "%d ", i);
    // Eleven positions share a line: 0 to 10 fill the first line, and 11 starts the next.
    if (++onLine == 11) {
      std::fputc('\n', file);
      onLine = 0;
    }
  }
  if (file) {
    if (countOnly) std::fprintf(file, "Number of elements equal to <%g>=%d\n", value, found);
    else if (onLine > 0) std::fputc('\n', file);
    std::fflush(file);
  }
  return found;
}

int CountEqualOnly(std::FILE* file, const std::string& title, const void* array, char code, int count,
                   double value) {
  return CountEqual(file, title, array, code, count, value, true);
}

int CountEqualWithList(std::FILE* file, const std::string& title, const void* array, char code, int count,
                       double value) {
  const int found = CountEqual(file, title, array, code, count, value, true);
  // The listing pass gets an empty title so the title is written only once, above the count line,
  // and it is skipped when nothing matched.
  if (found != 0) CountEqual(file, "", array, code, count, value, false);
  return found;
}

}  // namespace common
