/*
 * Checks that an index array names distinct elements of 0 .. n-1 by adding each index, shifted
 * down by one when oneBased, to an empty TMyBitSet of n elements and stopping at the first index
 * already present or refused. The three public overloads only forward to one template, whose
 * element type also picks the type code handed to PrintMas for the error dump.
 */
#include "common/sets/check_mas_set.h"

#include "common/report/array_printer.h"
#include "common/sets/bit_set.h"

namespace common {
namespace {

// An empty title writes nothing, not even the newline.
void PrintTitleLine(std::FILE* file, std::string_view title) {
  if (title.empty()) return;
  std::fwrite(title.data(), 1, title.size(), file);
  std::fputc('\n', file);
}

template <typename T>
constexpr char ArrayCode() {
  if constexpr (sizeof(T) == 1) return 'u';
  else if constexpr (sizeof(T) == 2) return 'h';
  else return 'i';
}

template <typename T>
void PrintIndexRows(std::FILE* file, std::span<const T> values) {
  PrintMasOptions options;
  options.title = "mas\n";
  options.perRow = 20;
  PrintMas(file, values.data(), ArrayCode<T>(), static_cast<int>(values.size()), options);
}

template <typename T>
bool Check(std::FILE* file, int n, std::span<const T> indices, bool oneBased,
           std::string_view title) {
  const int m = static_cast<int>(indices.size());
  // Tested before the set is built, so a negative n (every m >= 0 exceeds it) returns false here
  // instead of throwing from the constructor.
  if (m > n) {
    if (file) {
      PrintTitleLine(file, title);
      std::fprintf(file, "Error in CheckMasSet n=%d m=%d\n", n, m);
      std::fflush(file);
    }
    return false;
  }
  TMyBitSet seen(n);
  for (int i = 0; i < m; ++i) {
    const int k = static_cast<int>(indices[i]) - (oneBased ? 1 : 0);
    // Has catches a repeated index and Add fails for k outside 0 .. n-1; a 0 in a one-based array
    // gives k = -1.
    if (seen.Has(k) || !seen.Add(k)) {
      if (file) {
        PrintTitleLine(file, title);
        std::fprintf(file, "Error in CheckMasSet i=%d m=%d k=%d n=%d subtr=%d\n", i, m, k, n,
                     oneBased ? 1 : 0);
        std::fflush(file);
        PrintIndexRows(file, indices);
      }
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckMasSet(std::FILE* file, int n, std::span<const uint8_t> indices, bool oneBased,
                 std::string_view title) {
  return Check(file, n, indices, oneBased, title);
}

bool CheckMasSet(std::FILE* file, int n, std::span<const int16_t> indices, bool oneBased,
                 std::string_view title) {
  return Check(file, n, indices, oneBased, title);
}

bool CheckMasSet(std::FILE* file, int n, std::span<const int32_t> indices, bool oneBased,
                 std::string_view title) {
  return Check(file, n, indices, oneBased, title);
}

}  // namespace common
