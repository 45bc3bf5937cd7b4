#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace common {

using FieldSource = std::variant<const double*, const float*, const int16_t*, const int32_t*, const std::string*>;

// One table row into `out`: the n = values.size() fields by the type string (d f h i s, each
// source of its letter's type), the separator between fields, none after the last. A field's
// format is formats[i] when given and not null; by default d and f are written in the
// shortest form that reads back to the same value, h and i with "%d", s as it stands.
// trim[i] (when given) trims the field's text. Returns n; -n-2 for a letter outside the table
// (or a type string shorter than n); ~i when field i comes out empty (after trimming) or its
// format does not fit; -1000 for a null or mismatched source. On failure `out` holds the
// fields formed so far.
int FormLine(std::string& out, std::string_view types, std::span<const FieldSource> values, char separator,
             std::span<const bool> trim = {}, std::span<const char* const> formats = {});

// The values "%d" (PrintFloatRow: shortest read-back form) separated by the separator, then
// "\n". A value whose mask entry is 0 is written as 0; entries beyond the mask are unmasked.
void PrintIntRow(std::FILE* file, std::span<const int32_t> values, char separator,
                 std::span<const int32_t> mask = {});
void PrintFloatRow(std::FILE* file, std::span<const float> values, char separator,
                   std::span<const int32_t> mask = {});
// The characters separated by the separator, then "\n".
void PrintCharRow(std::FILE* file, std::string_view characters, char separator);

}  // namespace common
