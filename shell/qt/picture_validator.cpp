/*
 * Accepts typed text while it can still begin a match of the picture, checked on its UTF-32 form;
 * the cursor position is ignored.
 */
#include "shell/qt/picture_validator.h"

#include "shell/qt/qt_text.h"
#include "shell/core/picture.h"

namespace ui {

TPictureValidator::TPictureValidator(std::string picture, QObject* parent)
    : QValidator(parent), picture_(std::move(picture)) {}

QValidator::State TPictureValidator::validate(QString& input, int&) const {
  return shell::MatchesPicturePrefix(picture_, ToU32(input)) ? Acceptable : Invalid;
}

}  // namespace ui
