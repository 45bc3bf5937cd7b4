#pragma once
#include <QLineEdit>

#include "shell/qt/picture_validator.h"
#include "shell/core/range_check.h"

namespace shell {

// Validators of whole and decimal numbers: the picture restricts what can be typed, the range
// is checked when the dialog's OK is pressed; Error shows the range message (caption "Input
// error", exclamation icon) owned by the edit, or by no window without one.
class TRangeIntValidator : public ui::TPictureValidator {
 public:
  explicit TRangeIntValidator(int digits, QObject* parent = nullptr);
  TRangeIntValidator(long minimum, long maximum, int digits, QObject* parent = nullptr);
  const TRangeIntCheck& Check() const { return check_; }
  TRangeIntCheck& Check() { return check_; }
  bool IsValid(const QString& text) const;
  void Error(QLineEdit* owner) const;

 private:
  TRangeIntCheck check_;
};

class TRangeRealValidator : public ui::TPictureValidator {
 public:
  TRangeRealValidator(int digits, int fractionDigits, QObject* parent = nullptr);
  TRangeRealValidator(double minimum, double maximum, int digits, int fractionDigits, QObject* parent = nullptr);
  const TRangeRealCheck& Check() const { return check_; }
  TRangeRealCheck& Check() { return check_; }
  bool IsValid(const QString& text) const;
  void Error(QLineEdit* owner) const;

 private:
  TRangeRealCheck check_;
};

// The edit's own range check with its error message; the focus goes to the edit when it
// fails. An edit without a range validator is valid.
bool CheckValidInput(QLineEdit* edit);

}  // namespace shell
