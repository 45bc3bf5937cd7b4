#pragma once
#include <string>

#include "shell/core/page_geometry.h"

namespace shell {

// Control ids of the page-parameters dialog (template 600).
enum PageDialogId {
  kHeaderEditId = 101,
  kFooterEditId = 102,
  kFirstPageEditId = 107,
  kPrintNumbersId = 108,
  kNumberOnFirstPageId = 109,
  kPositionComboId = 110,
  kAlignmentComboId = 111,
  kStartWithLabelId = 112,
  kHeaderDistanceEditId = 213,
  kFooterDistanceEditId = 214,
  // the margin group of template 601
  kMarginLeftEditId = 103,
  kMarginRightEditId = 104,
  kMarginBottomEditId = 105,
  kMarginTopEditId = 106,
};

// Page numbering of a result window.
struct TNumbering {
  int position = 0;   // NumberPosition
  int alignment = 0;  // NumberAlignment
  bool printNumbers = false;
  bool numberOnFirstPage = false;
  int firstPageNumber = 1;
  bool operator==(const TNumbering&) const = default;
};

// What the page-parameters dialog edits.
struct TPageParams {
  std::u32string header;
  std::u32string footer;
  TPageSettings page;  // the margins are carried, not shown
  TNumbering numbering;
  bool operator==(const TPageParams& other) const {
    return header == other.header && footer == other.footer && numbering == other.numbering &&
           page.marginLeft == other.page.marginLeft && page.marginRight == other.page.marginRight &&
           page.marginTop == other.page.marginTop && page.marginBottom == other.page.marginBottom &&
           page.headerDistance == other.page.headerDistance && page.footerDistance == other.page.footerDistance;
  }
};

// The dialog's controls as the user left them.
struct TPageFields {
  std::u32string header;
  std::u32string footer;
  std::string headerDistance;
  std::string footerDistance;
  std::string firstPageNumber;
  bool printNumbers = false;
  bool numberOnFirstPage = false;
  int position = 0;
  int alignment = 0;
  bool hasMargins = false;  // template 601: left, right, top, bottom
  std::string margins[4];
};

// The fields as the dialog shows them for the values.
TPageFields PageFieldsOf(const TPageParams& params);

struct TPageCheck {
  bool accepted = true;
  int refusedId = 0;    // the control whose value is refused
  std::string message;  // its range message (string 32522)
};

// OK of the dialog: every checked field first (distances 15..50, first page number 1..999);
// on the first refusal nothing is stored. Otherwise the values are stored (the number settings
// only when numbers are printed) and `changed` tells whether any stored value differs.
TPageCheck ApplyPageFields(const TPageFields& fields, TPageParams& params, bool& changed);

}  // namespace shell
