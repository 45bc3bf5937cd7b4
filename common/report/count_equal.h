#pragma once
#include <cstdio>
#include <string>

namespace common {

// Counts the elements of an array (code d double, f float, h int16_t, i or l int32_t,
// p const void*, compared by address) that lie within 0.00001 of the value. Other codes,
// a null array and a count of 0 give 0 and print nothing. With a file, the title comes
// first ("%s"); then with countOnly "Number of elements equal to <%g>=%d\n", otherwise each
// matching position ("%d "), a line end after every eleven and at the end of a part line.
// The count does not depend on the file: without one nothing is written.
int CountEqual(std::FILE* file, const std::string& title, const void* array, char code, int count,
               double value, bool countOnly);

// CountEqual with countOnly.
int CountEqualOnly(std::FILE* file, const std::string& title, const void* array, char code, int count,
                   double value);

// The count line, and, when the count is not 0, the list of positions.
int CountEqualWithList(std::FILE* file, const std::string& title, const void* array, char code, int count,
                       double value);

}  // namespace common
