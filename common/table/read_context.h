#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/table_lines.h"
#include "common/table/text_table.h"

namespace common {

class TProblemBase;

// An array shown in a row-error message ("Value %d is not in array <...>"): its elements,
// count and the array printer's type code.
struct ErrorArray {
  const void* data = nullptr;
  int size = 0;
  char code = 'i';
};

// Row-error codes of FormDataError.
enum RowError : int {
  kNoFile = -1,
  kNoLine = -2,
  kTooMuchData = -3,
  kBadData = -4,
  kOutOfRange = -5,
  kNotValid = -6,
  kNotInArray = -7,
  kEmptyLine = -8,
  kNotFound = -9,
  kDuplicateShortName = -12,
  kDuplicateFullName = -13,
  kBelowMinimum = -15,
  kAboveMaximum = -16,
  kBelowLower = -17,
  kAboveUpper = -18,
  kCannotOpenTable = -1000,
};

// Where the reading of a problem's tables stands: the table being read, its line counter and
// last row, the latest row error and the message buffers. The problem keeps it from table to
// table, so that a failed import's message and file are still there when the driver reports
// them; only a TableReadContext changes it.
struct TableReadState {
  std::string currentFile;
  std::string currentLine;
  std::string errorLine;     // the current line at the latest row error
  std::string message;       // the composed value and duplicate messages
  std::string errorMessage;  // the latest error message, the one "errors.out" gets
  int lastCode = 0;
  int lastValue = 0;
  int lastLimit = 0;
  ErrorArray lastArray;
  int lineCounter = 0;
};

// What an element sees of its problem while it reads its own rows: the rows of the table
// being read, its separator and line buffer, the validated row readers, the row messages
// that name the offending line, and the name checks. The problem's tables stay out of reach;
// an element that needs them while reading is handed a const view beside the context.
//
// The context reads and writes its problem's TableReadState, so the messages and codes are
// the problem's own. It lives as long as the reading of one table.
//
// Output arguments `std::string* out` receive the composed message (replacing its text);
// null means no message is composed there, but the last-error members are still set.
class TableReadContext {
 public:
  explicit TableReadContext(TProblemBase& problem, RowSource rows = RowSource(), char separator = ',');
  TableReadContext(const TableReadContext&) = delete;
  TableReadContext& operator=(const TableReadContext&) = delete;

  RowSource Rows() const { return rows_; }
  // The rows read from now on (a reader that loads its table itself); they must stay in place
  // while the context reads them.
  void SetRows(RowSource rows) { rows_ = rows; }
  char Separator() const { return separator_; }
  // The line buffer that the table's readers share (it holds the row read last).
  std::string& Line() { return line_; }

  // Path of a table in the data directory (number >= 0 goes before the extension); it also
  // becomes the current file and the line counter restarts at 0.
  std::string SetFileName(std::string_view fileName, int number = -1);

  // Opens a table of records of `rowsPerRecord` rows (0: records of their own length, counted
  // by the reader) for reading: the file is read once into `lines`, which the context reads
  // from then on, its leading comment lines skipped and counted by the line counter. Returns
  // the number of records (of data rows with rowsPerRecord 0); 0 for a missing or empty
  // table that is not required; or kCannotOpenTable with "Cannot open file <%s>" (no file or
  // an empty one), "There is no sufficient rows in file <%s>" (comments only) or "Number of
  // rows=%d is not a multiple of %d in file <%s>" in `out`.
  int OpenTable(std::string_view fileName, int rowsPerRecord, bool required, TableLines& lines,
                std::string* out);

  // Reads the next line into `line` (any length, "\r\n" or "\n" cut). Returns its length.
  // status: 0; kNoFile; kNoLine at the end of the file (only when endIsError); kEmptyLine.
  int ReadRow(std::string& line, int& status, bool endIsError, std::string* out);

  // Reads (with `read`) or takes the line in `line` (a row whose length was looked at),
  // parses dest.size() values and checks them against [minimum, maximum] (maximum <= minimum
  // switches the maximum off) and the optional per-value bounds. Returns the status: 0 or a
  // row-error code.
  int ReadIntRow(std::string& line, std::span<int32_t> dest, int& status, char separator,
                 int32_t minimum, int32_t maximum, const int32_t* lower, const int32_t* upper,
                 std::string* out, bool read = true);
  int ReadFloatRow(std::string& line, std::span<float> dest, int& status, char separator,
                   float minimum, float maximum, const float* lower, const float* upper,
                   std::string* out, bool read = true);
  // Reads dest.size() one-character fields.
  int ReadCharRow(std::string& line, std::span<char> dest, int& status, char separator,
                  std::string* out, bool read = true);
  // Reads a list of indices in [0, largestIndex] whose validity entry is not -1. The array
  // holds capacityFactor x count entries (the first count read). None when the row is empty
  // or too long; after a bad value the array is returned and `status` tells.
  std::optional<std::vector<int32_t>> ReadIndexRow(std::string& line, int capacityFactor,
                                                   int largestIndex,
                                                   std::span<const int32_t> validity, int& count,
                                                   int& status, char separator, std::string* out);

  // Reads a record's first row into Line() and parses it by the table's scalar type letters
  // into `targets`. 0; the row reader's status when the table ends; or kTooMuchData after the
  // kBadData message when the row does not give every field. `shownLimit` is the count that
  // the message names, when a table's message names another than the number of fields.
  int ReadFirstRow(std::string_view types, std::span<const FieldTarget> targets,
                   std::string* out, int shownLimit = -1);

  // Records a row error and, with `out`, composes its message: the code's own text (or the
  // caller's `message`) followed by the code's suffix naming the line. Returns the code.
  int FormDataError(int code, int value, int limit, const ErrorArray* array,
                    const std::string* message, std::string* out);
  // A row error found by a check across rows or tables, about a row other than the one read
  // last: `row` (line `line` of the file) becomes the row that the message names. An empty
  // row names none: the message stands alone and the caller names the file.
  int FormRowError(int code, const std::string& message, std::string_view row, int line, std::string* out);
  // The names read next come from a text outside the table files (a list of a setting): row
  // messages quote `row` followed by `place` instead of a line of the file.
  void SetRowOutsideFile(std::string_view row, std::string place);
  // Composes "Value <%d> %s than <%d>\n" (type 'i') or "Value <%g> %s than <%g>\n" (type
  // 'f') for the value codes -15 .. -18 and hands it to FormDataError.
  int FormValueError(int code, char type, const void* value, const void* bound,
                     std::string* out);
  // A row error where an element is needed but the row holds the empty entry "-1" at the
  // 0-based position: kNotValid with "Empty entry <-1> at position %d" (1-based) + set text.
  int EmptyEntryError(int position, std::string_view setText, std::string* out);

  // Turns n short names of the line into positions in the list through a name index of its
  // short names; "-1" gives -1, refused (EmptyEntryError) unless allowEmpty. n <= 0 gives no
  // positions. 0 or NamesToIndices' result, with the message in `out`.
  int NamesToPositions(std::string_view line, ElemListView list, const NameIndex& index, int n,
                       char separator, std::vector<int32_t>& positions,
                       std::string_view setText, bool allowEmpty, std::string* out);
  // Turns n short names of the line into positions (indices) or element numbers (numbers) in
  // the list; the skip name gives -1. Returns 0; ~i when name i is missing or not found, with
  // a message in `out` and `errorBuffer`; 1 - n without either output array. With a name
  // index of the list's short names (first position of each), names are found through it.
  int NamesToIndices(std::string_view line, ElemListView list, int32_t* indices,
                     int32_t* numbers, int n, char separator, int& count,
                     std::string_view skipName, std::string* out, std::string_view setText,
                     std::string* errorBuffer, const NameIndex* shortNames = nullptr);
  // A row of one name (a record's key row): 0, or kTooMuchData after the kBadData row error
  // when the row holds another number of fields.
  int ParseNameRow(const std::string& line, char separator, std::string& name,
                   std::string* out);

  // Duplicate names, -12 for a short name already read, else -13 for a full name already
  // read, with "Duplicate name <%s> in set of " + set text in ErrorMessage(); 0 when neither.
  // Against a name index (the message also in `out`) or against the elements read before.
  int CheckDuplicate(const NameIndexes& names, std::string_view fullName,
                     std::string_view shortName, std::string_view setText, std::string* out);
  int CheckDuplicateName(ElemListView list, std::string_view fullName,
                         std::string_view shortName, std::string_view setText);
  // Either of the two: through `names` when given, else in the elements `before`; the
  // message also in `out`.
  int CheckDuplicate(const NameIndexes* names, ElemListView before, std::string_view fullName,
                     std::string_view shortName, std::string_view setText, std::string* out) {
    if (names) return CheckDuplicate(*names, fullName, shortName, setText, out);
    const int rc = CheckDuplicateName(before, fullName, shortName, setText);
    if (rc < 0 && out && out != &ErrorMessage()) *out = ErrorMessage();
    return rc;
  }
  // A row of values read for a row of n names must hold exactly n fields; a longer one would
  // be read as its first n values. 0, or kTooMuchData with "Too much data (%d != %d)" (the
  // fields found, n) and the row suffix in `out`. The line is the row just read.
  int CheckRowLength(std::string_view line, char separator, size_t n, std::string* out);
  // Costs, distances and budgets are summed or compared as amounts: none may be negative.
  // 0, or kBelowMinimum with "Value <%g> is less than <0>" and the row suffix in `out`.
  int CheckNotNegative(std::span<const float> values, std::string* out);

  // The message buffers: the latest error message (the duplicate checks write it) and the
  // composed value and duplicate messages; AddMessage appends to the latter.
  std::string& ErrorMessage() { return state_.errorMessage; }
  std::string& Message() { return state_.message; }
  void AddMessage(std::string_view text) { state_.message.append(text); }

  // The line counter of the table, and the latest row error.
  int LineCounter() const { return state_.lineCounter; }
  void SetLineCounter(int counter) { state_.lineCounter = counter; }
  int LastErrorCode() const { return state_.lastCode; }
  int LastValue() const { return state_.lastValue; }
  int LastLimit() const { return state_.lastLimit; }
  const ErrorArray& LastArray() const { return state_.lastArray; }
  const std::string& ErrorLine() const { return state_.errorLine; }
  const std::string& CurrentLine() const { return state_.currentLine; }
  const std::string& CurrentFile() const { return state_.currentFile; }

 private:
  bool TakeRow(std::string& line, int& status, bool read, std::string* out);
  template <class T, class Parse>
  int ReadCheckedRow(std::string& line, std::span<T> dest, int& status, char separator,
                     T minimum, T maximum, const T* lower, const T* upper, std::string* out,
                     bool read, char type, Parse parse);
  std::string RowSuffix(int code) const;

  TProblemBase& problem_;
  TableReadState& state_;
  RowSource rows_;
  char separator_;
  std::string line_;
  std::string rowPlace_;  // SetRowOutsideFile
};

}  // namespace common
