#pragma once
#include <QDataStream>
#include <QLineEdit>
#include <memory>
#include <string_view>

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
  friend QDataStream& operator>>(QDataStream& in, TRangeIntValidator& validator);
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
  friend QDataStream& operator>>(QDataStream& in, TRangeRealValidator& validator);
  TRangeRealCheck check_;
};

// Persistence of the validators as streamable classes. Each writes its picture, then a whole-
// number validator its minimum, maximum and digit count (32-bit integers; a validator without
// a range writes the smallest and largest int, and reads back without a range), a decimal one
// its minimum and maximum (doubles), digit count and fraction digits (32-bit integers).
QDataStream& operator<<(QDataStream& out, const TRangeIntValidator& validator);
QDataStream& operator>>(QDataStream& in, TRangeIntValidator& validator);
QDataStream& operator<<(QDataStream& out, const TRangeRealValidator& validator);
QDataStream& operator>>(QDataStream& in, TRangeRealValidator& validator);

// The version that the validators' streamers write and read.
inline constexpr qint32 kValidatorStreamVersion = 1;
// An empty validator of a class registered by its name ("TRangeIntValidator",
// "TRangeRealValidator"), ready to be read into; null for any other name.
std::unique_ptr<ui::TPictureValidator> BuildStreamable(std::string_view className);
// A validator with its class name and version in front of its data; a validator of another
// class writes nothing (false).
bool WriteStreamable(QDataStream& out, const ui::TPictureValidator& validator);
// The validator that WriteStreamable wrote; null for an unknown class, a later version or a
// stream that ends early.
std::unique_ptr<ui::TPictureValidator> ReadStreamable(QDataStream& in);

// The edit's own range check with its error message; the focus goes to the edit when it
// fails. An edit without a range validator is valid.
bool CheckValidInput(QLineEdit* edit);

}  // namespace shell
