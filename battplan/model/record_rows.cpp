/*
 * Turns a row of element short names into their positions in a list, and inverts such positions
 * into a lookup per element.
 */
#include "battplan/model/record_rows.h"

#include "common/text/line_fields.h"

namespace battplan {

int ReadNameRow(common::TableReadContext& context, common::ElemListView list, const common::NameIndex& index,
                std::string_view setText, std::vector<int32_t>& positions, std::string* out,
                int tooManyCode) {
  std::string& line = context.Line();
  int status = 0;
  context.ReadRow(line, status, true, out);
  // An empty row returns the read status without touching positions.
  if (line.empty()) return status;
  const int n = common::CountFields(line, context.Separator());
  if (n > static_cast<int>(list.size())) {
    return context.FormDataError(tooManyCode, n, static_cast<int>(list.size()), nullptr, nullptr, out);
  }
  return context.NamesToPositions(line, list, index, n, context.Separator(), positions, setText, false, out);
}

std::vector<int32_t> PositionMap(std::span<const int32_t> positions, size_t count) {
  std::vector<int32_t> map(count, -1);
  // Example: positions {2, 0} with count 3 give {1, -1, 0}; a repeated position keeps the later
  // index.
  for (size_t i = 0; i < positions.size(); ++i) map[static_cast<size_t>(positions[i])] = static_cast<int32_t>(i);
  return map;
}

}  // namespace battplan
