#pragma once
#include <climits>
#include <string>
#include <string_view>

namespace shell {

// String ids of the range messages.
inline constexpr int kIntRangeMessageId = 32522;   // "Value %s is not in the range %ld to %ld."
inline constexpr int kRealRangeMessageId = 32524;  // "Value %s is not in the range %s to %s."
inline constexpr int kRangeCaptionId = 32525;      // "Input error"

// The number a text starts with (0 when it starts with none), as strtol and strtod read it.
long LeadingLong(std::string_view text);
double LeadingDouble(std::string_view text);

// What an edit of whole numbers accepts: its picture while typing, the range at OK.
class TRangeIntCheck {
 public:
  explicit TRangeIntCheck(int digits);  // every long, signed picture
  TRangeIntCheck(long minimum, long maximum, int digits);

  const std::string& Picture() const { return picture_; }
  bool IsValid(std::string_view text) const;
  // The message for a refused text (string 32522).
  std::string ErrorText(std::string_view text) const;
  // Transfer of the value, only with the transfer option (else 0): getting reads the text,
  // setting prints "%ld". Returns the value's size, 4.
  int Transfer(std::string& text, long& value, bool get) const;
  bool transferOption = false;

  long Minimum() const { return minimum_; }
  long Maximum() const { return maximum_; }
  bool HasRange() const { return hasRange_; }
  int Digits() const { return digits_; }

 private:
  long minimum_ = LONG_MIN;
  long maximum_ = LONG_MAX;
  bool hasRange_ = false;
  int digits_ = 0;
  std::string picture_;
};

// The same for decimal numbers, with a tolerance of 0.001 at both ends of the range.
class TRangeRealCheck {
 public:
  TRangeRealCheck(int digits, int fractionDigits);  // the whole double range
  TRangeRealCheck(double minimum, double maximum, int digits, int fractionDigits);

  const std::string& Picture() const { return picture_; }
  const std::string& OutputFormat() const { return outputFormat_; }  // "%6.2f" for 6 and 2
  bool IsValid(std::string_view text) const;
  // String 32524 made into a format with the output format for both limits, then filled.
  std::string ErrorText(std::string_view text) const;
  int Transfer(std::string& text, double& value, bool get) const;  // returns 8
  bool transferOption = false;

  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  int Digits() const { return digits_; }
  int FractionDigits() const { return fractionDigits_; }

 private:
  double minimum_;
  double maximum_;
  int digits_;
  int fractionDigits_;
  std::string picture_;
  std::string outputFormat_;
};

// dd.mm.yy with 1 <= day <= 31, 1 <= month <= 12, 0 <= year <= 99; an empty text gives
// emptyAllowed.
bool CheckDate(std::string_view text, bool emptyAllowed);

}  // namespace shell
