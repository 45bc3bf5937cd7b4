/*
 * Cuts a row for quoting to at most kQuotedRowLimit characters plus "..."; a 250-character row
 * becomes 203.
 */
#include "common/text/quoted_row.h"

namespace common {

std::string QuotedRow(std::string_view row) {
  if (row.size() <= kQuotedRowLimit) return std::string(row);
  std::string quoted(row.substr(0, kQuotedRowLimit));
  quoted += "...";
  return quoted;
}

}  // namespace common
