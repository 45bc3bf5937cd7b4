#include "shell/range_validators.h"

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

TRangeIntValidator::TRangeIntValidator(int digits, QObject* parent)
    : ui::TPictureValidator(TRangeIntCheck(digits).Picture(), parent), check_(digits) {}

TRangeIntValidator::TRangeIntValidator(long minimum, long maximum, int digits, QObject* parent)
    : ui::TPictureValidator(TRangeIntCheck(minimum, maximum, digits).Picture(), parent),
      check_(minimum, maximum, digits) {}

bool TRangeIntValidator::IsValid(const QString& text) const { return check_.IsValid(ui::ToUtf8(text)); }

void TRangeIntValidator::Error(QLineEdit* owner) const {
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

}  // namespace shell
