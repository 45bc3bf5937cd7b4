#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// The texts of the dialog value transfer: a value is shown as FormatTypedValue prints it
// (a 120-character field) and read back with ParseTypedValue from at most `length`
// characters of the control's text. A format that does not fit the value's type prints
// nothing and reads nothing.
std::string ValueText(const char* format, char code, const void* value, bool printZero);
// True when a value was read; the variable keeps its value otherwise.
bool ReadValueText(std::string_view text, int length, const char* format, char code, void* value);

// The longest text GetCtrlValue reads when no length is given.
inline constexpr int kDefaultValueLength = 254;
inline constexpr int kValueFieldLength = 120;

}  // namespace shell
