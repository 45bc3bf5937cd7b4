#include <gtest/gtest.h>

#include "common/table/table_descriptor.h"

namespace {

using common::TableField;

// The first row of a record holds the scalars in field order; array fields are rows of their
// own wherever they stand in the list, and numbered arrays are not fields at all.
TEST(TableDescriptor, ScalarTypesAreTheFirstRowInFieldOrder) {
  constexpr TableField kMixed[] = {{"fn", 's'}, {"list", 's', true}, {"n", 'i'},
                                   {"costs", 'f', true}, {"cap", 'f'}, {"flag", 'c'}};
  constexpr TableField kArraysOnly[] = {{"names", 's', true}};
  struct Case {
    std::span<const TableField> fields;
    const char* types;
  } const cases[] = {{kMixed, "sifc"}, {kArraysOnly, ""}, {{}, ""}};
  for (const Case& c : cases) {
    common::TableDescriptor table;
    table.fields = c.fields;
    table.numbered = {"extra_", 'f', 4};
    EXPECT_EQ(table.ScalarTypes(), c.types);
  }
}

}  // namespace
