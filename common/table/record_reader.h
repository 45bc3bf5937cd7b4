#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/name_checks.h"
#include "common/table/problem_base.h"
#include "common/table/read_context.h"
#include "common/table/table_lines.h"

namespace common {

// Reads a required table of named records into `records`, one `T::Import` per record, each
// checked against the names of the records before it:
//   int T::Import(TableReadContext&, const View&, int index, std::string* out,
//                 const NameIndexes* names);
// The context reads the table's rows; `view` (the problem itself, or the part of it that the
// elements read) is only looked at. T is a TElem (SetNum,
// GetName, GetShortName).
// With rowsPerRecord 0 a record's length follows from the element: records are read until
// the table's data rows are used up, and a record that reads no row is an error (kNoLine).
// 0 or the first negative code, with its message in `out`.
template <class T, class Problem, class View>
int ImportNamedRecords(Problem& problem, const View& view, std::string_view fileName,
                       int rowsPerRecord, std::vector<std::unique_ptr<T>>& records,
                       char separator, std::string* out) {
  records.clear();
  TableLines file;
  TableReadContext context(problem, {}, separator);
  const int count = context.OpenTable(fileName, rowsPerRecord, true, file, out);
  if (count < 0) return count;
  // Line counter after the last data row (the counter starts after the comment lines).
  const int lastRow = context.LineCounter() + (rowsPerRecord > 0 ? count * rowsPerRecord : count);
  if (rowsPerRecord > 0) records.reserve(static_cast<size_t>(count));
  NameIndexes names;
  for (int i = 0; rowsPerRecord > 0 ? i < count : context.LineCounter() < lastRow; ++i) {
    const int before = context.LineCounter();
    auto record = std::make_unique<T>();
    record->SetNum(i);
    const int rc = record->Import(context, view, i, out, &names);
    if (rc < 0) return rc;
    if (rowsPerRecord == 0 && context.LineCounter() == before) {
      return context.FormDataError(kNoLine, -1, -1, nullptr, nullptr, out);
    }
    records.push_back(std::move(record));
    names.Add(records.back()->GetName(), records.back()->GetShortName(), i);
  }
  return 0;
}

template <class T, class Problem>
int ImportNamedRecords(Problem& problem, std::string_view fileName, int rowsPerRecord,
                       std::vector<std::unique_ptr<T>>& records, char separator,
                       std::string* out) {
  const Problem& view = problem;
  return ImportNamedRecords(problem, view, fileName, rowsPerRecord, records, separator, out);
}

}  // namespace common
