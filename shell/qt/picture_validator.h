#pragma once
#include <QValidator>
#include <string>

namespace ui {

// An input validator by a picture (shell/core/picture.h): a text that can begin a matching
// text is Acceptable, any other Invalid; completeness is not required while typing.
class TPictureValidator : public QValidator {
 public:
  explicit TPictureValidator(std::string picture, QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;
  const std::string& Picture() const { return picture_; }

 protected:
  void SetPicture(std::string picture) { picture_ = std::move(picture); }

 private:
  std::string picture_;
};

}  // namespace ui
