#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace common {

// True when the indices (minus one each when oneBased) are pairwise different and lie
// in 0 .. n-1. On failure, when a file is given, writes the title line ("%s\n", when the
// title is not empty) and
//   "Error in CheckMasSet n=%d m=%d\n"                            more indices than n
//   "Error in CheckMasSet i=%d m=%d k=%d n=%d subtr=%d\n"         index k at position i
// the latter followed by the array under the title "mas\n", 20 values a row.
// An n above TMyBitSet::kMaxElements throws std::length_error("Too long string").
// The element type stands for the array's type code: uint8_t u, int16_t h, int32_t i/l.
bool CheckMasSet(std::FILE* file, int n, std::span<const uint8_t> indices, bool oneBased,
                 std::string_view title = {});
bool CheckMasSet(std::FILE* file, int n, std::span<const int16_t> indices, bool oneBased,
                 std::string_view title = {});
bool CheckMasSet(std::FILE* file, int n, std::span<const int32_t> indices, bool oneBased,
                 std::string_view title = {});

}  // namespace common
