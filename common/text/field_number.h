#pragma once
#include <cstdint>
#include <string_view>

namespace common {

// Reads the number at the start of a table field the way "%lf", "%g" and "%d" read it:
// leading blanks, an optional '+' or '-', then the number; whatever follows the number is
// ignored. A field with no number (blanks only, empty, text), a number that does not fit
// the type (40000 for a 16-bit field, 1e50 for a float) or a non-finite real ("inf", "nan")
// is no value: the result is false and `value` is left unchanged. A real too small for its
// type (1e-50 for a float) reads as 0, as the C library reads it. Never allocates.
bool ParseFieldNumber(std::string_view field, double& value);
bool ParseFieldNumber(std::string_view field, float& value);
bool ParseFieldNumber(std::string_view field, int16_t& value);
bool ParseFieldNumber(std::string_view field, int32_t& value);

}  // namespace common
