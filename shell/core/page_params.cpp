/*
 * Moves page parameters between the stored settings and the text fields of an editing form.
 * PageFieldsOf formats each number as decimal text. ApplyPageFields checks the distance and
 * first-page fields, parses all fields into a copy, and writes the copy back with a flag telling
 * whether anything changed. Checking comes first and returns the first failing field's id and
 * error text, so a rejected form leaves params untouched.
 */
#include "shell/core/page_params.h"

#include "common/text/sprintf.h"
#include "shell/core/range_check.h"
#include "shell/core/value_transfer.h"

namespace shell {
namespace {

constexpr int kValidatorDigits = 10;

int ReadInt(const std::string& text, int length, int current) {
  int32_t value = current;
  // When ReadValueText reports failure, the current value is returned unchanged.
  if (!ReadValueText(text, length, "%d", 'i', &value)) return current;
  return value;
}

}  // namespace

TPageFields PageFieldsOf(const TPageParams& params) {
  TPageFields fields;
  fields.header = params.header;
  fields.footer = params.footer;
  fields.headerDistance = common::Sprintf("%d", params.page.headerDistance);
  fields.footerDistance = common::Sprintf("%d", params.page.footerDistance);
  fields.firstPageNumber = common::Sprintf("%d", params.numbering.firstPageNumber);
  fields.printNumbers = params.numbering.printNumbers;
  fields.numberOnFirstPage = params.numbering.numberOnFirstPage;
  fields.position = params.numbering.position;
  fields.alignment = params.numbering.alignment;
  const int margins[4] = {params.page.marginLeft, params.page.marginRight, params.page.marginTop,
                          params.page.marginBottom};
  for (int k = 0; k < 4; ++k) fields.margins[k] = common::Sprintf("%d", margins[k]);
  return fields;
}

TPageCheck ApplyPageFields(const TPageFields& fields, TPageParams& params, bool& changed) {
  changed = false;
  // The distance checks are built with 15 and 50 and the first-page check with 1 and 999; the
  // margins get no check here.
  const TRangeIntCheck distance(15, 50, kValidatorDigits);
  const TRangeIntCheck firstPage(1, 999, kValidatorDigits);
  const struct {
    int id;
    const TRangeIntCheck& check;
    const std::string& text;
  } checked[] = {{kHeaderDistanceEditId, distance, fields.headerDistance},
                 {kFooterDistanceEditId, distance, fields.footerDistance},
                 {kFirstPageEditId, firstPage, fields.firstPageNumber}};
  for (const auto& field : checked) {
    if (!field.check.IsValid(field.text)) return {false, field.id, field.check.ErrorText(field.text)};
  }

  // Working on a copy lets the changed flag compare the old and new settings at the end.
  TPageParams updated = params;
  updated.header = fields.header;
  updated.footer = fields.footer;
  updated.page.headerDistance = ReadInt(fields.headerDistance, 3, params.page.headerDistance);
  updated.page.footerDistance = ReadInt(fields.footerDistance, 3, params.page.footerDistance);
  if (fields.hasMargins) {
    updated.page.marginLeft = ReadInt(fields.margins[0], 3, params.page.marginLeft);
    updated.page.marginRight = ReadInt(fields.margins[1], 3, params.page.marginRight);
    updated.page.marginTop = ReadInt(fields.margins[2], 3, params.page.marginTop);
    updated.page.marginBottom = ReadInt(fields.margins[3], 3, params.page.marginBottom);
  }
  updated.numbering.printNumbers = fields.printNumbers;
  // With numbering off, only printNumbers is updated; the other numbering settings keep their
  // earlier values.
  if (fields.printNumbers) {
    updated.numbering.numberOnFirstPage = fields.numberOnFirstPage;
    updated.numbering.firstPageNumber = ReadInt(fields.firstPageNumber, 4, params.numbering.firstPageNumber);
    updated.numbering.position = fields.position;
    updated.numbering.alignment = fields.alignment;
  }
  // changed stays false when every field parsed back to its old value.
  changed = !(updated == params);
  params = std::move(updated);
  return {};
}

}  // namespace shell
