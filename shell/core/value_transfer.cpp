/*
 * Builds the value transfer texts on the common typed-value formatter and parser. It turns a
 * format failure into an empty text and applies the length limits.
 */
#include "shell/core/value_transfer.h"

#include "common/text/typed_values.h"

namespace shell {

std::string ValueText(const char* format, char code, const void* value, bool printZero) {
  std::string text;
  if (common::FormatTypedValue(text, format, code, value, printZero) < 0) text.clear();
  if (text.size() > static_cast<size_t>(kValueFieldLength)) text.resize(kValueFieldLength);
  return text;
}

bool ReadValueText(std::string_view text, int length, const char* format, char code, void* value) {
  // A negative length reads the whole text.
  if (length >= 0 && text.size() > static_cast<size_t>(length)) text = text.substr(0, static_cast<size_t>(length));
  return common::ParseTypedValue(text, format, code, value);
}

}  // namespace shell
