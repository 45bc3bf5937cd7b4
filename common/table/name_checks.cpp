/*
 * Per-row checks for table readers: a repeated name, a row's field count, and negative or
 * non-finite values. Each failure becomes an error code and message through the problem's error
 * formatters.
 */
#include "common/table/name_checks.h"

#include <cmath>

#include "common/text/line_fields.h"

namespace common {

int CheckDuplicate(TProblemBase& problem, const NameIndexes& names,
                   std::string_view fullName, std::string_view shortName,
                   std::string_view setText, std::string* out) {
  int code = 0;
  std::string_view duplicate;
  // The short name is tested first, so a row repeating both names reports kDuplicateShortName; an
  // empty full name is never checked.
  if (names.shortNames.Find(shortName) >= 0) {
    code = kDuplicateShortName, duplicate = shortName;
  } else if (!fullName.empty() && names.fullNames.Find(fullName) >= 0) {
    code = kDuplicateFullName, duplicate = fullName;
  }
  if (code == 0) return 0;
  std::string text = "Duplicate name <";
  text.append(duplicate).append("> in set of ").append(setText);
  problem.FormDataError(code, -1, -1, nullptr, &text, &problem.ErrorMessage());
  // The message is formed in the problem's own error text and copied out only when out is a
  // different string.
  if (out && out != &problem.ErrorMessage()) *out = problem.ErrorMessage();
  return code;
}

int CheckRowLength(TProblemBase& problem, std::string_view line, char separator, size_t n,
                   std::string* out) {
  const int fields = CountFields(line, separator);
  if (static_cast<size_t>(fields) == n) return 0;
  return problem.FormDataError(kTooMuchData, fields, static_cast<int>(n), nullptr,
                               nullptr, out);
}

int CheckNotNegative(TProblemBase& problem, std::span<const float> values,
                     std::string* out) {
  const float zero = 0;
  for (const float& v : values) {
    // A NaN fails v >= 0 and an infinity fails isfinite; -0.0 passes.
    if (v >= 0 && std::isfinite(v)) continue;
    return problem.FormValueError(kBelowMinimum, 'f', &v, &zero, out);
  }
  return 0;
}

}  // namespace common
