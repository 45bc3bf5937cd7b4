#pragma once
#include <QDialog>

#include "shell/core/page_params.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shell {

// Dialog templates: 600 the page parameters, 601 the same with the margins.
inline constexpr int kPageDialogResource = 600;
inline constexpr int kPageMarginsDialogResource = 601;

// The page-parameters dialog: header and footer texts (at most `lineWidth` characters),
// header and footer distances, page numbering. OK checks every field first; on the first
// refusal it shows the range message and stays open with nothing stored. Otherwise it stores
// the values into `params` and sets `changed` when any of them differs; Cancel stores nothing.
class TPageDialog : public QDialog {
 public:
  TPageDialog(QWidget* parent, int resourceId, TPageParams& params, int lineWidth, bool& changed);

  void accept() override;  // OK (id 1)

 private:
  void CmPrintNumbers();  // check box 108: the number settings follow it
  TPageFields Fields() const;

  TPageParams& params_;
  bool& changed_;
  bool hasMargins_;
};

}  // namespace shell
