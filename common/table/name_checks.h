#pragma once
#include <span>
#include <string>
#include <string_view>

#include "common/table/name_index.h"
#include "common/table/problem_base.h"

namespace common {

// Short and full names of the elements read so far in a table, for the per-row checks of
// either engine's readers.
struct NameIndexes {
  NameIndex shortNames;
  NameIndex fullNames;

  void Clear() {
    shortNames.Clear();
    fullNames.Clear();
  }
  // The names must stay in place while the index is used (element names do).
  void Add(std::string_view fullName, std::string_view shortName, int position) {
    shortNames.Add(shortName, position);
    if (!fullName.empty()) fullNames.Add(fullName, position);
  }
};

// The duplicate rule of TProblemBase::CheckDuplicateName on indexed names: -12 for a short
// name already read, else -13 for a full name already read, with "Duplicate name <%s> in set
// of " + set text in the error message buffer and in `out`. 0 when neither.
int CheckDuplicate(TProblemBase& problem, const NameIndexes& names,
                   std::string_view fullName, std::string_view shortName,
                   std::string_view setText, std::string* out);

// A row of values read for a row of n names must hold exactly n fields; a longer one would
// be read as its first n values. 0, or kTooMuchData with "Too much data (%d != %d)" (the
// fields found, n) and the row suffix in `out`. The line is the row just read.
int CheckRowLength(TProblemBase& problem, std::string_view line, char separator, size_t n,
                   std::string* out);

// Costs, distances and budgets are summed or compared as amounts: none may be negative.
// 0, or kBelowMinimum with "Value <%g> is less than <0>" and the row suffix in `out`.
int CheckNotNegative(TProblemBase& problem, std::span<const float> values,
                     std::string* out);

}  // namespace common
