/*
 * Implements the whole-number and decimal range checks of edits. The picture is built at
 * construction and guides typing, IsValid tests the text's leading number at OK, and ErrorText
 * builds the range message. Transfer moves the value between the text and a variable only when
 * transferOption is set. CheckDate tests dd.mm.yy texts separately.
 */
#include "shell/core/range_check.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>

#include "common/text/sprintf.h"
#include "platform/c_locale.h"
#include "shell/core/picture.h"
#include "shell/core/string_table.h"

namespace shell {

long LeadingLong(std::string_view text) {
  const std::string copy(text);
  // Text after the number is ignored: "12ab" gives 12 and "ab" gives 0.
  return std::strtol(copy.c_str(), nullptr, 10);
}

double LeadingDouble(std::string_view text) {
  const platform::CLocaleScope cLocale;  // "1.5" whatever the host's LC_NUMERIC
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

TRangeIntCheck::TRangeIntCheck(int digits) : digits_(digits), picture_(IntPicture(true, digits)) {}

TRangeIntCheck::TRangeIntCheck(long minimum, long maximum, int digits)
    : minimum_(minimum),
      maximum_(maximum),
      hasRange_(true),
      digits_(digits),
      picture_(IntPicture(minimum < 0, digits)) {}

bool TRangeIntCheck::IsValid(std::string_view text) const {
  // Without a range every text passes, even one with no number in it.
  if (!hasRange_) return true;
  const long value = LeadingLong(text);
  return value >= minimum_ && value <= maximum_;
}

std::string TRangeIntCheck::ErrorText(std::string_view text) const {
  // At most 255 characters of the refused text appear in the message.
  const std::string shown(text.substr(0, 255));
  return FormatId(kIntRangeMessageId, shown.c_str(), minimum_, maximum_);
}

int TRangeIntCheck::Transfer(std::string& text, long& value, bool get) const {
  if (!transferOption) return 0;
  if (get) value = LeadingLong(text);
  else text = common::Sprintf("%ld", value);
  return 4;
}

TRangeRealCheck::TRangeRealCheck(int digits, int fractionDigits)
    : TRangeRealCheck(-DBL_MAX, DBL_MAX, digits, fractionDigits) {}

TRangeRealCheck::TRangeRealCheck(double minimum, double maximum, int digits, int fractionDigits)
    : minimum_(minimum),
      maximum_(maximum),
      digits_(digits),
      fractionDigits_(fractionDigits),
      picture_(RealPicture(minimum < 0, digits, fractionDigits)),
      outputFormat_(common::Sprintf("%%%d.%df", digits, fractionDigits)) {}

bool TRangeRealCheck::IsValid(std::string_view text) const {
  const double x = LeadingDouble(text);
  // With the range 15..50, 14.9995 passes (15.0005 >= 15) and 14.998 does not (14.999 < 15).
  return x + 0.001 >= minimum_ && x - 0.001 <= maximum_;
}

std::string TRangeRealCheck::ErrorText(std::string_view text) const {
  // The message has room for any value: the largest double prints with 309 digits.
  const std::string format = FormatId(kRealRangeMessageId, "%s", outputFormat_.c_str(), outputFormat_.c_str());
  const std::string shown(text.substr(0, 255));
  // The second pass fills the text and both limits, which print through the output format: "%6.2f"
  // shows 15 as " 15.00".
  return FormatText(format.c_str(), shown.c_str(), minimum_, maximum_);
}

int TRangeRealCheck::Transfer(std::string& text, double& value, bool get) const {
  if (!transferOption) return 0;
  if (get) value = LeadingDouble(text);
  else text = FormatText(outputFormat_.c_str(), value);
  return 8;
}

bool CheckDate(std::string_view text, bool emptyAllowed) {
  if (text.empty()) return emptyAllowed;
  if (text.size() != 8 || text[2] != '.' || text[5] != '.') return false;
  std::string blanked(text);
  // Blanking the dots lets %d read three numbers: "01.02.03" gives day 1, month 2 and year 3.
  blanked[2] = blanked[5] = ' ';
  int day = 0, month = 0, year = 0;
  if (std::sscanf(blanked.c_str(), "%d%d%d", &day, &month, &year) != 3) return false;
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 0 && year <= 99;
}

}  // namespace shell
