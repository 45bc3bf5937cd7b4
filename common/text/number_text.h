#pragma once
#include <string>

namespace common {

// The shortest text that reads back to the same value (std::to_chars); equal to "%g"
// wherever "%g" is exact. Used for tables that the system reads back.
std::string ShortestText(double value);
std::string ShortestText(float value);
void AppendShortest(std::string& out, double value);
void AppendShortest(std::string& out, float value);

}  // namespace common
