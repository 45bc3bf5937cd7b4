/*
 * Builds the page-parameters dialog in code and tags each control with an object name equal to its
 * numeric id, so Item can find it again by id when enabling controls or reading them. The
 * constructor fills the controls from params. OK collects the raw field texts through Fields, and
 * ApplyPageFields checks them against a copy, which replaces params only when every field is
 * accepted. The numbering controls follow the print-numbers check box through CmPrintNumbers,
 * which also runs once at the end of the constructor to set their first state. The margins group
 * exists only for the margins dialog resource.
 */
#include "shell/page_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/qt/qt_text.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/dialog_helpers.h"
#include "shell/font_controls.h"
#include "shell/range_validators.h"

namespace shell {
namespace {

// Given to each range validator.
constexpr int kValidatorDigits = 10;
// The controls that follow the print-numbers check box.
constexpr int kNumberControls[] = {kNumberOnFirstPageId, kPositionComboId, kAlignmentComboId, kStartWithLabelId,
                                   kFirstPageEditId};

QString Text(int id) { return ui::ToQString(resources::PageDialogText(id)); }

// The value is written as decimal text; limit goes to TFontEdit with the id.
TFontEdit* NumberEdit(QWidget* parent, int id, int limit, int value) {
  auto* edit = new TFontEdit(parent, id, limit);
  edit->setText(QString::number(value));
  return edit;
}

// The items are count consecutive string-table entries from firstString: firstString 10 and count
// 2 load strings 10 and 11.
TFontComboBox* Combo(QWidget* parent, int id, int firstString, int count, int selected) {
  auto* combo = new TFontComboBox(parent, id);
  for (int k = 0; k < count; ++k) combo->addItem(ui::ToQString(LoadString(firstString + k)));
  combo->setCurrentIndex(selected);
  return combo;
}

// Looks a child up by the decimal text of its id, as set by the font controls; findChild gives
// null when there is none.
template <class T>
T* Item(const QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString::number(id));
}

}  // namespace

TPageDialog::TPageDialog(QWidget* parent, int resourceId, TPageParams& params, int lineWidth, bool& changed)
    : QDialog(parent), params_(params), changed_(changed), hasMargins_(resourceId == kPageMarginsDialogResource) {
  // Reset at once, so Cancel leaves the caller's flag false.
  changed_ = false;
  setObjectName(QString::number(resourceId));
  setWindowTitle(Text(resources::kPageDialogCaption));
  auto* layout = new QVBoxLayout(this);

  auto* texts = new QFormLayout;
  // Header and footer edits take at most lineWidth characters.
  auto* header = new TFontEdit(this, kHeaderEditId, lineWidth);
  header->setText(ui::ToQString(params.header));
  auto* footer = new TFontEdit(this, kFooterEditId, lineWidth);
  footer->setText(ui::ToQString(params.footer));
  texts->addRow(Text(resources::kHeaderLabel), header);
  texts->addRow(Text(resources::kFooterLabel), footer);
  layout->addLayout(texts);

  auto* distances = new QGroupBox(Text(resources::kDistanceGroup), this);
  auto* distanceForm = new QFormLayout(distances);
  const int distanceIds[] = {kHeaderDistanceEditId, kFooterDistanceEditId};
  const int distanceValues[] = {params.page.headerDistance, params.page.footerDistance};
  const int distanceLabels[] = {resources::kHeaderDistanceLabel, resources::kFooterDistanceLabel};
  for (int k = 0; k < 2; ++k) {
    TFontEdit* edit = NumberEdit(distances, distanceIds[k], 3, distanceValues[k]);
    // Both distances accept only 15 to 50.
    edit->setValidator(new TRangeIntValidator(15, 50, kValidatorDigits, edit));
    distanceForm->addRow(Text(distanceLabels[k]), edit);
  }
  layout->addWidget(distances);

  if (hasMargins_) {
    auto* margins = new QGroupBox(Text(resources::kMarginGroup), this);
    auto* marginForm = new QFormLayout(margins);
    const int ids[] = {kMarginLeftEditId, kMarginRightEditId, kMarginTopEditId, kMarginBottomEditId};
    const int values[] = {params.page.marginLeft, params.page.marginRight, params.page.marginTop,
                          params.page.marginBottom};
    // The margin labels are looked up with the same ids as their edits.
    for (int k = 0; k < 4; ++k) marginForm->addRow(Text(ids[k]), NumberEdit(margins, ids[k], 3, values[k]));
    layout->addWidget(margins);
  }

  auto* printNumbers = new TFontCheckBox(this, kPrintNumbersId);
  printNumbers->setText(Text(kPrintNumbersId));
  printNumbers->setChecked(params.numbering.printNumbers);
  layout->addWidget(printNumbers);
  auto* numbers = new QFormLayout;
  numbers->addRow(Text(resources::kPositionLabel),
                  Combo(this, kPositionComboId, resources::kPositionTopId, 2, params.numbering.position));
  numbers->addRow(Text(resources::kAlignmentLabel),
                  Combo(this, kAlignmentComboId, resources::kAlignRightId, 5, params.numbering.alignment));
  layout->addLayout(numbers);
  auto* onFirst = new TFontCheckBox(this, kNumberOnFirstPageId);
  onFirst->setText(Text(kNumberOnFirstPageId));
  // Ticked only when numbering is on as well.
  onFirst->setChecked(params.numbering.printNumbers && params.numbering.numberOnFirstPage);
  layout->addWidget(onFirst);
  auto* start = new QHBoxLayout;
  auto* startLabel = new TFontStatic(this, kStartWithLabelId);
  startLabel->setText(Text(kStartWithLabelId));
  TFontEdit* firstPage = NumberEdit(this, kFirstPageEditId, 4, params.numbering.firstPageNumber);
  // The first page number accepts only 1 to 999.
  firstPage->setValidator(new TRangeIntValidator(1, 999, kValidatorDigits, firstPage));
  start->addWidget(startLabel);
  start->addWidget(firstPage);
  layout->addLayout(start);

  auto* buttons = new QDialogButtonBox(this);
  // The buttons get ids 1 and 2, and their texts are looked up by those ids.
  auto* ok = new TFontButton(this, 1);
  ok->setText(Text(1));
  ok->setDefault(true);
  auto* cancel = new TFontButton(this, 2);
  cancel->setText(Text(2));
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TPageDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TPageDialog::reject);
  layout->addWidget(buttons);

  connect(printNumbers, &QCheckBox::toggled, this, [this] { CmPrintNumbers(); });
  // Sets the first enabled state of the numbering controls to match the check box.
  CmPrintNumbers();
}

void TPageDialog::CmPrintNumbers() {
  const bool on = Item<QCheckBox>(this, kPrintNumbersId)->isChecked();
  // All controls in kNumberControls are enabled or disabled together.
  for (int id : kNumberControls) EnableDlgItem(this, id, on);
}

TPageFields TPageDialog::Fields() const {
  TPageFields fields;
  // Header and footer are handed over as UTF-32; the numbers stay as UTF-8 text so the checker can
  // refuse them.
  fields.header = ui::ToU32(Item<QLineEdit>(this, kHeaderEditId)->text());
  fields.footer = ui::ToU32(Item<QLineEdit>(this, kFooterEditId)->text());
  fields.headerDistance = ui::ToUtf8(Item<QLineEdit>(this, kHeaderDistanceEditId)->text());
  fields.footerDistance = ui::ToUtf8(Item<QLineEdit>(this, kFooterDistanceEditId)->text());
  fields.firstPageNumber = ui::ToUtf8(Item<QLineEdit>(this, kFirstPageEditId)->text());
  fields.printNumbers = Item<QCheckBox>(this, kPrintNumbersId)->isChecked();
  fields.numberOnFirstPage = Item<QCheckBox>(this, kNumberOnFirstPageId)->isChecked();
  fields.position = Item<QComboBox>(this, kPositionComboId)->currentIndex();
  fields.alignment = Item<QComboBox>(this, kAlignmentComboId)->currentIndex();
  fields.hasMargins = hasMargins_;
  if (hasMargins_) {
    const int ids[] = {kMarginLeftEditId, kMarginRightEditId, kMarginTopEditId, kMarginBottomEditId};
    // Margins are read only when their edits exist.
    for (int k = 0; k < 4; ++k) fields.margins[k] = ui::ToUtf8(Item<QLineEdit>(this, ids[k])->text());
  }
  return fields;
}

void TPageDialog::accept() {
  // The check works on a copy, so a refusal leaves the caller's parameters untouched.
  TPageParams checked = params_;
  bool changed = false;
  const TPageCheck check = ApplyPageFields(Fields(), checked, changed);
  if (!check.accepted) {
    // The refused edit shows its range message and takes the focus; nothing is stored.
    CheckValidInput(Item<QLineEdit>(this, check.refusedId));
    return;
  }
  params_ = std::move(checked);
  // The caller's flag is set only on acceptance.
  changed_ = changed;
  QDialog::accept();
}

}  // namespace shell
