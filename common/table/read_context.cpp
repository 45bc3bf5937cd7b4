#include "common/table/read_context.h"

#include "common/table/text_table.h"

namespace common {

int TableReadContext::ReadFirstRow(std::string_view types, std::span<const FieldTarget> targets,
                                   std::string* out, int shownLimit) {
  int status = 0;
  ReadRow(line_, status, true, out);
  if (line_.empty()) return status;
  const int n = static_cast<int>(types.size());
  const int parsed = ParseLine(line_, types, targets.first(types.size()), separator_);
  if (parsed == n) return 0;
  FormDataError(kBadData, parsed, shownLimit < 0 ? n : shownLimit, nullptr, nullptr, out);
  return kTooMuchData;
}

}  // namespace common
