#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/problem_base.h"
#include "common/table/table_lines.h"
#include "common/table/text_table.h"

namespace common {

// What an element sees of its problem while it reads its own rows: the rows of the table
// being read, its separator and line buffer, the validated row readers, the row messages and
// the name checks. The problem's tables stay out of reach; an element that needs them while
// reading is handed a const view beside the context.
//
// The context only forwards to the problem's reading state (line counter, current line and
// file, the latest row error and the message buffers), so the messages and codes are the
// problem's own. It lives as long as the reading of one table.
class TableReadContext {
 public:
  explicit TableReadContext(TProblemBase& problem, RowSource rows = RowSource(),
                            char separator = ',')
      : problem_(problem), rows_(rows), separator_(separator) {}
  TableReadContext(const TableReadContext&) = delete;
  TableReadContext& operator=(const TableReadContext&) = delete;

  RowSource Rows() const { return rows_; }
  // The rows read from now on (a reader that loads its table itself); they must stay in place
  // while the context reads them.
  void SetRows(RowSource rows) { rows_ = rows; }
  char Separator() const { return separator_; }
  // The line buffer that the table's readers share (it holds the row read last).
  std::string& Line() { return line_; }

  // The row readers of TProblemBase on the context's rows.
  int ReadRow(std::string& line, int& status, bool endIsError, std::string* out) {
    return problem_.ReadRow(rows_, line, status, endIsError, out);
  }
  int ReadIntRow(std::string& line, std::span<int32_t> dest, int& status, char separator,
                 int32_t minimum, int32_t maximum, const int32_t* lower, const int32_t* upper,
                 std::string* out) {
    return problem_.ReadIntRow(rows_, line, dest, status, separator, minimum, maximum, lower,
                               upper, out);
  }
  // With read false the row already in `line` is parsed (a row whose length was looked at).
  int ReadFloatRow(std::string& line, std::span<float> dest, int& status, char separator,
                   float minimum, float maximum, const float* lower, const float* upper,
                   std::string* out, bool read = true) {
    return problem_.ReadFloatRow(rows_, line, dest, status, separator, minimum, maximum, lower,
                                 upper, out, read);
  }
  int ReadCharRow(std::string& line, std::span<char> dest, int& status, char separator,
                  std::string* out) {
    return problem_.ReadCharRow(rows_, line, dest, status, separator, out);
  }

  // Reads a record's first row into Line() and parses it by the table's scalar type letters
  // into `targets`. 0; the row reader's status when the table ends; or kTooMuchData after the
  // kBadData message when the row does not give every field. `shownLimit` is the count that
  // the message names, when a table's message names another than the number of fields.
  int ReadFirstRow(std::string_view types, std::span<const FieldTarget> targets,
                   std::string* out, int shownLimit = -1);

  // Row messages (TProblemBase::FormDataError, FormValueError, EmptyEntryError).
  int FormDataError(int code, int value, int limit, const ErrorArray* array,
                    const std::string* message, std::string* out) {
    return problem_.FormDataError(code, value, limit, array, message, out);
  }
  int FormValueError(int code, char type, const void* value, const void* bound,
                     std::string* out) {
    return problem_.FormValueError(code, type, value, bound, out);
  }
  int EmptyEntryError(int position, std::string_view setText, std::string* out) {
    return problem_.EmptyEntryError(position, setText, out);
  }

  // Names of a row (TProblemBase::NamesToPositions, NamesToIndices, ParseNameRow).
  int NamesToPositions(std::string_view line, ElemListView list, const NameIndex& index, int n,
                       char separator, std::vector<int32_t>& positions,
                       std::string_view setText, bool allowEmpty, std::string* out) {
    return problem_.NamesToPositions(line, list, index, n, separator, positions, setText,
                                     allowEmpty, out);
  }
  int NamesToIndices(std::string_view line, ElemListView list, int32_t* indices,
                     int32_t* numbers, int n, char separator, int& count,
                     std::string_view skipName, std::string* out, std::string_view setText,
                     std::string* errorBuffer, const NameIndex* shortNames = nullptr) {
    return problem_.NamesToIndices(line, list, indices, numbers, n, separator, count, skipName,
                                   out, setText, errorBuffer, shortNames);
  }
  int ParseNameRow(const std::string& line, char separator, std::string& name,
                   std::string* out) {
    return problem_.ParseNameRow(line, separator, name, out);
  }

  // Duplicate names: against a name index (CheckDuplicate, message also in `out`) or against
  // the elements read before (TProblemBase::CheckDuplicateName, message in ErrorMessage()).
  int CheckDuplicate(const NameIndexes& names, std::string_view fullName,
                     std::string_view shortName, std::string_view setText, std::string* out) {
    return common::CheckDuplicate(problem_, names, fullName, shortName, setText, out);
  }
  int CheckDuplicateName(ElemListView list, std::string_view fullName,
                         std::string_view shortName, std::string_view setText) {
    return problem_.CheckDuplicateName(list, fullName, shortName, setText);
  }
  // Either of the two: through `names` when given, else in the elements `before`; the
  // message also in `out`.
  int CheckDuplicate(const NameIndexes* names, ElemListView before, std::string_view fullName,
                     std::string_view shortName, std::string_view setText, std::string* out) {
    if (names) return CheckDuplicate(*names, fullName, shortName, setText, out);
    const int rc = CheckDuplicateName(before, fullName, shortName, setText);
    if (rc < 0 && out && out != &ErrorMessage()) *out = ErrorMessage();
    return rc;
  }
  // The row checks of name_checks.h.
  int CheckRowLength(std::string_view line, char separator, size_t n, std::string* out) {
    return common::CheckRowLength(problem_, line, separator, n, out);
  }
  int CheckNotNegative(std::span<const float> values, std::string* out) {
    return common::CheckNotNegative(problem_, values, out);
  }

  // The error message buffer of the duplicate checks, and the line counter of the table.
  std::string& ErrorMessage() { return problem_.ErrorMessage(); }
  int LineCounter() const { return problem_.LineCounter(); }
  void SetLineCounter(int counter) { problem_.SetLineCounter(counter); }

 private:
  TProblemBase& problem_;
  RowSource rows_;
  char separator_;
  std::string line_;
};

}  // namespace common
