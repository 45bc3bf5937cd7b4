#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_index.h"
#include "common/table/read_context.h"
#include "common/table/text_table.h"

namespace battplan {

// Reads a row of short names of `list` into their positions. "-1" is refused with the
// "Empty entry" message; more names than the list holds give `tooManyCode`.
int ReadNameRow(common::TableReadContext& context, common::ElemListView list, const common::NameIndex& index,
                std::string_view setText, std::vector<int32_t>& positions, std::string* out,
                int tooManyCode);

// A map from each of `count` elements to its position in `positions`, -1 when absent.
std::vector<int32_t> PositionMap(std::span<const int32_t> positions, size_t count);

}  // namespace battplan
