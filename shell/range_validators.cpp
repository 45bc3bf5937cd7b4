/*
 * Adds range checks on top of picture validators for line edits, and streams these validators with
 * a class name and version so that they can be rebuilt. Each validator keeps a picture, which
 * limits what can be typed, and a check object, which judges the finished text and words the
 * error. CheckValidInput applies the check once input is finished, showing the error box through
 * the message hook and returning focus. ReadStreamable builds a placeholder validator by class
 * name and then overwrites its check and picture from the stream.
 */
#include "shell/range_validators.h"

#include <algorithm>
#include <climits>

#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_text.h"
#include "shell/core/string_table.h"
#include "shell/message_helpers.h"

namespace shell {
namespace {

void ShowRangeError(const std::string& message, QLineEdit* owner) {
  ShowMessageBox(message, LoadString(kRangeCaptionId), ui::kMbOk | ui::kMbIconExclamation, owner);
}

}  // namespace

// The picture comes from a temporary check built with the same arguments as check_, so the two
// agree.
TRangeIntValidator::TRangeIntValidator(int digits, QObject* parent)
    : ui::TPictureValidator(TRangeIntCheck(digits).Picture(), parent), check_(digits) {}

TRangeIntValidator::TRangeIntValidator(long minimum, long maximum, int digits, QObject* parent)
    : ui::TPictureValidator(TRangeIntCheck(minimum, maximum, digits).Picture(), parent),
      check_(minimum, maximum, digits) {}

bool TRangeIntValidator::IsValid(const QString& text) const { return check_.IsValid(ui::ToUtf8(text)); }

void TRangeIntValidator::Error(QLineEdit* owner) const {
  // The error text is built from the edit's current text; with no owner it gets an empty one.
  ShowRangeError(check_.ErrorText(owner ? ui::ToUtf8(owner->text()) : std::string()), owner);
}

TRangeRealValidator::TRangeRealValidator(int digits, int fractionDigits, QObject* parent)
    : ui::TPictureValidator(TRangeRealCheck(digits, fractionDigits).Picture(), parent),
      check_(digits, fractionDigits) {}

TRangeRealValidator::TRangeRealValidator(double minimum, double maximum, int digits, int fractionDigits,
                                         QObject* parent)
    : ui::TPictureValidator(TRangeRealCheck(minimum, maximum, digits, fractionDigits).Picture(), parent),
      check_(minimum, maximum, digits, fractionDigits) {}

bool TRangeRealValidator::IsValid(const QString& text) const { return check_.IsValid(ui::ToUtf8(text)); }

void TRangeRealValidator::Error(QLineEdit* owner) const {
  ShowRangeError(check_.ErrorText(owner ? ui::ToUtf8(owner->text()) : std::string()), owner);
}

// A null edit, or one without a range validator, passes; on failure the error box is shown before
// focus returns to the edit.
bool CheckValidInput(QLineEdit* edit) {
  if (!edit) return true;
  bool valid = true;
  if (const auto* v = dynamic_cast<const TRangeIntValidator*>(edit->validator())) {
    valid = v->IsValid(edit->text());
    if (!valid) v->Error(edit);
  } else if (const auto* r = dynamic_cast<const TRangeRealValidator*>(edit->validator())) {
    valid = r->IsValid(edit->text());
    if (!valid) r->Error(edit);
  }
  if (!valid) edit->setFocus();
  return valid;
}

namespace {

constexpr const char* kIntClass = "TRangeIntValidator";
constexpr const char* kRealClass = "TRangeRealValidator";

QDataStream& WritePicture(QDataStream& out, const ui::TPictureValidator& validator) {
  return out << ui::ToQString(validator.Picture());
}

std::string ReadPicture(QDataStream& in) {
  QString picture;
  in >> picture;
  return ui::ToUtf8(picture);
}

}  // namespace

QDataStream& operator<<(QDataStream& out, const TRangeIntValidator& validator) {
  const TRangeIntCheck& check = validator.Check();
  // Long bounds outside the 32-bit range are clamped into it.
  const auto clamp = [](long value) { return static_cast<qint32>(std::clamp<long>(value, INT_MIN, INT_MAX)); };
  WritePicture(out, validator);
  // With no range the full int bounds are written, and reading treats exactly that pair as no
  // range, so a range from INT_MIN to INT_MAX also comes back without one.
  return out << (check.HasRange() ? clamp(check.Minimum()) : qint32{INT_MIN})
             << (check.HasRange() ? clamp(check.Maximum()) : qint32{INT_MAX}) << qint32{check.Digits()};
}

QDataStream& operator>>(QDataStream& in, TRangeIntValidator& validator) {
  std::string picture = ReadPicture(in);
  qint32 minimum = 0, maximum = 0, digits = 0;
  in >> minimum >> maximum >> digits;
  // A failed read leaves the validator as it was.
  if (in.status() != QDataStream::Ok) return in;
  validator.check_ = minimum == INT_MIN && maximum == INT_MAX ? TRangeIntCheck(digits)
                                                               : TRangeIntCheck(minimum, maximum, digits);
  validator.SetPicture(std::move(picture));
  return in;
}

QDataStream& operator<<(QDataStream& out, const TRangeRealValidator& validator) {
  const TRangeRealCheck& check = validator.Check();
  WritePicture(out, validator);
  return out << check.Minimum() << check.Maximum() << qint32{check.Digits()} << qint32{check.FractionDigits()};
}

QDataStream& operator>>(QDataStream& in, TRangeRealValidator& validator) {
  std::string picture = ReadPicture(in);
  double minimum = 0, maximum = 0;
  qint32 digits = 0, fractionDigits = 0;
  in >> minimum >> maximum >> digits >> fractionDigits;
  if (in.status() != QDataStream::Ok) return in;
  validator.check_ = TRangeRealCheck(minimum, maximum, digits, fractionDigits);
  validator.SetPicture(std::move(picture));
  return in;
}

// The placeholders' check and picture are replaced when read, so their constructor arguments do
// not matter.
std::unique_ptr<ui::TPictureValidator> BuildStreamable(std::string_view className) {
  if (className == kIntClass) return std::make_unique<TRangeIntValidator>(0);
  if (className == kRealClass) return std::make_unique<TRangeRealValidator>(0, 0);
  return nullptr;
}

bool WriteStreamable(QDataStream& out, const ui::TPictureValidator& validator) {
  if (const auto* whole = dynamic_cast<const TRangeIntValidator*>(&validator)) {
    // Each record is the class name, the format version, then the validator's picture and numbers.
    out << QString(kIntClass) << kValidatorStreamVersion << *whole;
  } else if (const auto* real = dynamic_cast<const TRangeRealValidator*>(&validator)) {
    out << QString(kRealClass) << kValidatorStreamVersion << *real;
  } else {
    return false;
  }
  return out.status() == QDataStream::Ok;
}

std::unique_ptr<ui::TPictureValidator> ReadStreamable(QDataStream& in) {
  QString className;
  qint32 version = 0;
  in >> className >> version;
  // Versions below 1 or newer than this code's are refused; an unknown class name gives a null
  // validator, returned without reading further.
  if (in.status() != QDataStream::Ok || version < 1 || version > kValidatorStreamVersion) return nullptr;
  std::unique_ptr<ui::TPictureValidator> validator = BuildStreamable(ui::ToUtf8(className));
  if (auto* whole = dynamic_cast<TRangeIntValidator*>(validator.get())) in >> *whole;
  else if (auto* real = dynamic_cast<TRangeRealValidator*>(validator.get())) in >> *real;
  // A body that fails to read discards the half-made validator.
  if (in.status() != QDataStream::Ok) return nullptr;
  return validator;
}

}  // namespace shell
