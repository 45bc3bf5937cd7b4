/*
 * Reads one table of a problem row by row and turns each fault into a negative row-error code and
 * a message that names the file and line. A TableReadContext works on its problem's TableReadState
 * by reference, so the line counter, current line, last code and message buffers stay with the
 * problem after the context is gone. OpenTable loads the file into a TableLines and points the
 * context's rows at it. ReadRow and the typed readers built on it then pull rows from there. Row
 * failures go through FormDataError, which records the last-error fields and, given an output
 * string, appends RowSuffix to the code's text. The name lookups and duplicate checks report
 * through the same path, and the loaded lines must stay alive while the context reads them.
 */
#include "common/table/read_context.h"

#include <algorithm>
#include <cmath>

#include "common/report/array_printer.h"
#include "common/table/problem_base.h"
#include "common/text/file_names.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "platform/files.h"
#include "platform/names.h"

namespace common {
namespace {

// Prints the whole array as one row with no row end: perRow is the array's size, so PrintMas never
// wraps it, and an empty array still gets a perRow of 1.
std::string ArrayText(const ErrorArray& array) {
  std::string text;
  PrintMasOptions oneRow;
  oneRow.perRow = array.size > 0 ? array.size : 1;
  oneRow.rowEnd = false;
  PrintMas(text, std::string::npos, array.data, array.code, array.size, oneRow);
  return text;
}

}  // namespace

// state_ binds to the problem's private readState_ (hence the friendship), so the context must not
// outlive its problem.
TableReadContext::TableReadContext(TProblemBase& problem, RowSource rows, char separator)
    : problem_(problem), state_(problem.readState_), rows_(rows), separator_(separator) {}

// Restarting the counter here makes the line numbers in messages count from the top of this file.
std::string TableReadContext::SetFileName(std::string_view fileName, int number) {
  state_.currentFile = MakeFileName(problem_.DataDir(), fileName, number);
  state_.lineCounter = 0;
  return state_.currentFile;
}

int TableReadContext::OpenTable(std::string_view fileName, int rowsPerRecord, bool required,
                                TableLines& lines, std::string* out) {
  const std::string path = SetFileName(fileName);
  // rows_ refers to `lines` from here on, even if Load fails, so the caller's TableLines must
  // outlive the reads.
  rows_ = lines;
  const bool loaded = lines.Load(path);
  int comments = 0;
  const int rows = loaded ? lines.CountRows(comments) : 0;
  const int dataRows = rows - comments;
  // With 2 comment lines, the counter starts at 2, and the first ReadRow makes it 3: the file line
  // of the first data row.
  state_.lineCounter = comments;
  // Sets the code and message directly, not through FormDataError, so errorLine and the other
  // last-error fields keep their earlier values.
  auto fail = [&](std::string message) {
    if (out) *out = std::move(message);
    state_.lastCode = kCannotOpenTable;
    return kCannotOpenTable;
  };
  // A table that is there but is no regular file is refused even when it is not required:
  // it is not a missing table.
  if (!loaded && platform::IsNonRegularFile(path)) return fail(CannotOpenFileMessage(path));
  // Covers a missing or empty file (rows <= 0) and a file of comments only (rows > 0); the two
  // cases get different messages.
  if (dataRows <= 0) {
    if (!required) return 0;
    return fail(rows <= 0 ? CannotOpenFileMessage(path)
                          : Sprintf("There is no sufficient rows in file <%s>", path.c_str()));
  }
  // For example, 7 data rows with 2 rows per record fail here, while 6 rows give 3 records; a
  // rowsPerRecord of 0 or 1 skips the check.
  if (rowsPerRecord > 1 && dataRows % rowsPerRecord != 0) {
    return fail(Sprintf("Number of rows=%d is not a multiple of %d in file <%s>", dataRows, rowsPerRecord,
                        path.c_str()));
  }
  // Skipping the comments here makes the next ReadLine give the first data row.
  lines.Skip(comments);
  return dataRows / (rowsPerRecord > 0 ? rowsPerRecord : 1);
}

// File-level codes and duplicate codes get no suffix. The other codes quote the current line,
// followed by the place from SetRowOutsideFile once one has been set, or by the line counter
// otherwise.
std::string TableReadContext::RowSuffix(int code) const {
  switch (code) {
    case kNoFile:
    case kDuplicateShortName:
    case kDuplicateFullName:
      return {};
    case kNoLine:
    case kEmptyLine:
      return Sprintf("line %d ", state_.lineCounter);
    default:
      if (!rowPlace_.empty()) return Sprintf(" in <%s> %s", QuotedRow(state_.currentLine).c_str(), rowPlace_.c_str());
      return Sprintf(" in <%s> line %d of file", QuotedRow(state_.currentLine).c_str(), state_.lineCounter);
  }
}

// An empty row clears the current line, so the error records an empty errorLine, and `out` gets
// the bare message with no suffix. Otherwise the row and line become current, and later ReadRow
// counts continue from `line`.
int TableReadContext::FormRowError(int code, const std::string& message, std::string_view row, int line,
                                   std::string* out) {
  if (row.empty()) {
    state_.currentLine.clear();
    FormDataError(code, -1, -1, nullptr, &message, nullptr);
    if (out) *out = message;
    return code;
  }
  state_.currentLine.assign(row);
  state_.lineCounter = line;
  return FormDataError(code, -1, -1, nullptr, &message, out);
}

void TableReadContext::SetRowOutsideFile(std::string_view row, std::string place) {
  state_.currentLine.assign(row);
  rowPlace_ = std::move(place);
}

int TableReadContext::FormDataError(int code, int value, int limit, const ErrorArray* array,
                                    const std::string* message, std::string* out) {
  state_.lastCode = code;
  if (value != -1) state_.lastValue = value;
  if (limit != -1) state_.lastLimit = limit;
  if (array) state_.lastArray = *array;
  state_.errorLine = state_.currentLine;
  if (!out) return code;

  std::string text;
  if (message) {
    text = *message;
  } else {
    switch (code) {
      case kNoFile: text = "There is no file"; break;
      case kNoLine: text = "There is no "; break;
      case kTooMuchData: text = Sprintf("Too much data (%d != %d)", value, limit); break;
      case kBadData:
        // A positive value is the count of parsed fields; a value of 0 or less is shown negated,
        // so a value of 0 reads "Invalid data for 0 item".
        text = value > 0 ? Sprintf("There is no sufficient data (%d != %d)", value, limit)
                         : Sprintf("Invalid data for %d item", -value);
        break;
      case kOutOfRange: text = Sprintf("Value %d is out of range [0,%d]", value, limit); break;
      case kNotValid: text = Sprintf("Value %d is not valid", value); break;
      case kNotInArray:
        // A limit of -1 selects the "is in array" wording; the array's elements are printed only
        // when it has data.
        text = Sprintf(limit == -1 ? "Value %d is in array <" : "Value %d is not in array <", value);
        if (array && array->data) text += ArrayText(*array) + "\n";
        text += ">";
        break;
      case kEmptyLine: text = Sprintf("There is empty line %d in file", state_.lineCounter); break;
      default:
        // A code without a text of its own still names the file, never a stale message.
        text = Sprintf("Invalid data (error %d) in file <%s>", code, state_.currentFile.c_str());
        break;
    }
  }
  *out = text + RowSuffix(code);
  return code;
}

// The checks run in order: no source, then end of rows, then an empty line. Only a non-empty line
// becomes the current line, so messages quote the last real row. The counter advances on every
// call, including failed ones.
int TableReadContext::ReadRow(std::string& line, int& status, bool endIsError, std::string* out) {
  status = 0;
  line.clear();
  if (!rows_.Valid()) {
    status = kNoFile;
  } else if (!rows_.ReadLine(line)) {
    status = kNoLine;
  } else if (line.empty()) {
    status = kEmptyLine;
  } else {
    state_.currentLine = line;
  }
  // When the end of the rows is not an error, the caller detects it by the empty line and the
  // return of 0.
  if (!endIsError && status == kNoLine) status = 0;
  ++state_.lineCounter;
  if (status < 0) FormDataError(status, -1, -1, nullptr, nullptr, out);
  return static_cast<int>(line.size());
}

// The targets span must hold at least types.size() entries for first() to be valid. For types
// "sif" with 2 fields parsed, the message reads "There is no sufficient data (2 != 3)".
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

// `value` and `bound` must point to an int32_t for type 'i' and to a float otherwise. Example:
// kAboveMaximum with 12 and 10 gives "Value <12> is greater than <10>\n", which overwrites
// Message().
int TableReadContext::FormValueError(int code, char type, const void* value, const void* bound,
                                     std::string* out) {
  const char* relation = (code == kAboveMaximum || code == kAboveUpper) ? "is greater" : "is less";
  if (type == 'i') {
    state_.message = Sprintf("Value <%d> %s than <%d>\n", *static_cast<const int32_t*>(value), relation,
                             *static_cast<const int32_t*>(bound));
  } else {
    state_.message = Sprintf("Value <%g> %s than <%g>\n", *static_cast<const float*>(value), relation,
                             *static_cast<const float*>(bound));
  }
  return FormDataError(code, -1, -1, nullptr, &state_.message, out);
}

// Takes the row to check: reads it, or uses the caller's line with its line end cut.
bool TableReadContext::TakeRow(std::string& line, int& status, bool read, std::string* out) {
  // With `read`, an empty line means the end of rows or a read error, and ReadRow has already set
  // the status.
  status = 0;
  if (read) {
    ReadRow(line, status, true, out);
    return !line.empty();
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) {
    status = FormDataError(kEmptyLine, -1, -1, nullptr, nullptr, out);
    return false;
  }
  return true;
}

// The parser must fill every slot of dest. The minimum is always checked, the maximum only when
// minimum < maximum, and the per-value bounds only when the global bounds pass. The first failing
// value stops the scan, and a clean row returns the 0 that TakeRow set.
template <class T, class Parse>
int TableReadContext::ReadCheckedRow(std::string& line, std::span<T> dest, int& status,
                                     char separator, T minimum, T maximum, const T* lower,
                                     const T* upper, std::string* out, bool read, char type,
                                     Parse parse) {
  if (!TakeRow(line, status, read, out)) return status;
  const int n = static_cast<int>(dest.size());
  const int parsed = parse(line, dest, separator);
  if (parsed != n) {
    status = FormDataError(kBadData, parsed, n, nullptr, nullptr, out);
    return status;
  }
  // Example: minimum 0 and maximum 0 switch the maximum off, so a value of 50 passes unless an
  // upper bound stops it.
  const bool useMaximum = minimum < maximum;
  for (int i = 0; i < n; ++i) {
    const T v = dest[i];
    int code = 0;
    const T* bound = nullptr;
    if (v < minimum) {
      code = kBelowMinimum, bound = &minimum;
    } else if (useMaximum && v > maximum) {
      code = kAboveMaximum, bound = &maximum;
    } else {
      if (lower && v < lower[i]) code = kBelowLower, bound = &lower[i];
      // This check runs after the lower one, so when a value falls outside both bounds (lower[i] >
      // upper[i]) the upper code is the one reported.
      if (upper && v > upper[i]) code = kAboveUpper, bound = &upper[i];
    }
    if (code != 0) {
      status = FormValueError(code, type, &dest[i], bound, out);
      break;
    }
  }
  return status;
}

int TableReadContext::ReadIntRow(std::string& line, std::span<int32_t> dest, int& status,
                                 char separator, int32_t minimum, int32_t maximum,
                                 const int32_t* lower, const int32_t* upper, std::string* out,
                                 bool read) {
  return ReadCheckedRow<int32_t>(
      line, dest, status, separator, minimum, maximum, lower, upper, out, read, 'i',
      [](std::string_view l, std::span<int32_t> d, char sep) {
        return ReadIntMas(l, static_cast<int>(d.size()), d, sep);
      });
}

int TableReadContext::ReadFloatRow(std::string& line, std::span<float> dest, int& status,
                                   char separator, float minimum, float maximum,
                                   const float* lower, const float* upper, std::string* out,
                                   bool read) {
  return ReadCheckedRow<float>(
      line, dest, status, separator, minimum, maximum, lower, upper, out, read, 'f',
      [](std::string_view l, std::span<float> d, char sep) {
        return ReadFloatMas(l, static_cast<int>(d.size()), d, sep);
      });
}

// Fields past dest.size() are not checked, and a short or malformed field is reported as
// kNotInArray with its 0-based index as the value.
int TableReadContext::ReadCharRow(std::string& line, std::span<char> dest, int& status,
                                  char separator, std::string* out, bool read) {
  if (!TakeRow(line, status, read, out)) return status;
  // Each field is one character followed by the separator: "a,b,c".
  const std::string row = line + separator;
  for (size_t d = 0; d < dest.size(); ++d) {
    if (2 * d + 1 >= row.size() || row[2 * d + 1] != separator) {
      ErrorArray none;
      status = FormDataError(kNotInArray, static_cast<int>(d), -1, &none, nullptr, out);
      return status;
    }
    dest[d] = row[2 * d];
  }
  return status;
}

// `count` is the number of fields, and it is set before any check. Validity entries are consulted
// only for indices that fall inside the validity span.
std::optional<std::vector<int32_t>> TableReadContext::ReadIndexRow(
    std::string& line, int capacityFactor, int largestIndex, std::span<const int32_t> validity,
    int& count, int& status, char separator, std::string* out) {
  count = 0;
  ReadRow(line, status, true, out);
  if (line.empty()) return std::nullopt;
  count = CountFields(line, separator);
  // This compares the number of fields, not an index value, with largestIndex.
  if (count > largestIndex) {
    status = FormDataError(kTooMuchData, count, largestIndex, nullptr, nullptr, out);
    return std::nullopt;
  }
  // Zero-filled to capacityFactor x count entries, so a factor of 3 and 4 fields give 12 entries,
  // with only the first 4 parsed.
  std::vector<int32_t> indices(static_cast<size_t>(std::max(capacityFactor, 1)) * count, 0);
  const int parsed =
      ReadIntMas(line, count, std::span<int32_t>(indices.data(), static_cast<size_t>(count)), separator);
  if (parsed != count) {
    status = FormDataError(kBadData, parsed, count, nullptr, nullptr, out);
    return indices;
  }
  for (int i = 0; i < count; ++i) {
    const int32_t k = indices[i];
    if (k < 0 || k > largestIndex) {
      status = FormDataError(kOutOfRange, k, largestIndex, nullptr, nullptr, out);
      break;
    }
    if (static_cast<size_t>(k) < validity.size() && validity[k] == -1) {
      ErrorArray table{validity.data(), static_cast<int>(validity.size()), 'i'};
      status = FormDataError(kNotValid, k, -1, &table, nullptr, out);
      break;
    }
  }
  return indices;
}

// The results are negative on failure: 1 - n with no output arrays (n = 3 gives -2), ~count for a
// short row (2 of 3 names gives -3), and ~i for name i not found (~0 = -1). Entries before the
// failing one are already filled.
int TableReadContext::NamesToIndices(std::string_view line, ElemListView list, int32_t* indices,
                                     int32_t* numbers, int n, char separator, int& count,
                                     std::string_view skipName, std::string* out,
                                     std::string_view setText, std::string* errorBuffer,
                                     const NameIndex* shortNames) {
  count = 0;
  if (!indices && !numbers) return 1 - n;
  std::vector<std::string_view> names;
  names.reserve(static_cast<size_t>(std::max(n, 0)));
  size_t scan = 0, start = 0, end = 0;
  while (static_cast<int>(names.size()) < n && NextField(line, separator, scan, start, end)) {
    names.push_back(line.substr(start, end - start));
    scan = end + 1;
  }
  count = static_cast<int>(names.size());
  if (count != n) {
    // A short row is an error: its outputs would stay unfilled.
    std::string text = Sprintf("There is no sufficient data (%d != %d)", count, n);
    // The message is composed into errorBuffer when there is one and then copied to `out`;
    // otherwise it goes straight to `out`.
    FormDataError(kBadData, count, n, nullptr, &text, errorBuffer ? errorBuffer : out);
    if (out && errorBuffer) *out = *errorBuffer;
    return ~count;
  }
  for (int i = 0; i < n; ++i) {
    const std::string_view name = names[static_cast<size_t>(i)];
    if (platform::NamesEqual(name, skipName)) {
      if (indices) indices[i] = -1;
      if (numbers) numbers[i] = -1;
      continue;
    }
    int pos = shortNames ? shortNames->Find(name) : FindByShortName(list, name);
    // A position past the list or at a null element counts as not found, whichever lookup produced
    // it.
    if (pos >= static_cast<int>(list.size()) || (pos >= 0 && !list[static_cast<size_t>(pos)])) pos = -1;
    if (pos < 0) {
      std::string text = Sprintf("Not found <%s>", QuotedRow(name).c_str());
      text.append(setText);
      std::string composed;
      FormDataError(kNotFound, -1, -1, nullptr, &text, &composed);
      if (out) *out = composed;
      if (errorBuffer) *errorBuffer = composed;
      return ~i;
    }
    if (indices) indices[i] = pos;
    if (numbers) numbers[i] = list[static_cast<size_t>(pos)]->GetNum();
  }
  return 0;
}

// Positions start at -1, and "-1" is the skip name, so empty entries stay at -1. Example: "a,-1,b"
// with allowEmpty false fails with "Empty entry <-1> at position 2".
int TableReadContext::NamesToPositions(std::string_view line, ElemListView list,
                                       const NameIndex& index, int n, char separator,
                                       std::vector<int32_t>& positions, std::string_view setText,
                                       bool allowEmpty, std::string* out) {
  positions.assign(static_cast<size_t>(n > 0 ? n : 0), -1);
  if (n <= 0) return 0;
  int count = 0;
  const int rc = NamesToIndices(line, list, positions.data(), nullptr, n, separator, count, "-1",
                                out, setText, nullptr, &index);
  if (rc != 0) return rc;
  if (!allowEmpty) {
    for (int i = 0; i < n; ++i) {
      if (positions[static_cast<size_t>(i)] < 0) return EmptyEntryError(i, setText, out);
    }
  }
  return 0;
}

// This records kBadData but returns kTooMuchData, as ReadFirstRow does.
int TableReadContext::ParseNameRow(const std::string& line, char separator, std::string& name,
                                   std::string* out) {
  const FieldTarget target[] = {&name};
  const int parsed = ParseLine(line, "s", target, separator);
  if (parsed == 1) return 0;
  FormDataError(kBadData, parsed, 1, nullptr, nullptr, out);
  return kTooMuchData;
}

int TableReadContext::EmptyEntryError(int position, std::string_view setText, std::string* out) {
  std::string text = Sprintf("Empty entry <-1> at position %d", position + 1);
  text.append(setText);
  return FormDataError(kNotValid, position, -1, nullptr, &text, out);
}

// The short name is checked first; the full name is checked only when it is non-empty and the
// short name is new. The message always lands in ErrorMessage(), and `out` gets a copy unless it
// is that same buffer.
int TableReadContext::CheckDuplicate(const NameIndexes& names, std::string_view fullName,
                                     std::string_view shortName, std::string_view setText,
                                     std::string* out) {
  int code = 0;
  std::string_view duplicate;
  if (names.shortNames.Find(shortName) >= 0) {
    code = kDuplicateShortName, duplicate = shortName;
  } else if (!fullName.empty() && names.fullNames.Find(fullName) >= 0) {
    code = kDuplicateFullName, duplicate = fullName;
  }
  if (code == 0) return 0;
  std::string text = Sprintf("Duplicate name <%s> in set of ", QuotedRow(duplicate).c_str());
  text.append(setText);
  FormDataError(code, -1, -1, nullptr, &text, &state_.errorMessage);
  if (out && out != &state_.errorMessage) *out = state_.errorMessage;
  return code;
}

// An empty list returns 0 without a search. The message is built in Message() and composed into
// ErrorMessage(); no other output is written.
int TableReadContext::CheckDuplicateName(ElemListView list, std::string_view fullName,
                                         std::string_view shortName, std::string_view setText) {
  if (list.empty()) return 0;
  int code = 0;
  std::string_view duplicate;
  if (FindByShortName(list, shortName) >= 0) {
    code = kDuplicateShortName, duplicate = shortName;
  } else if (!fullName.empty() && FindByName(list, fullName) >= 0) {
    code = kDuplicateFullName, duplicate = fullName;
  }
  if (code == 0) return 0;
  state_.message = Sprintf("Duplicate name <%s> in set of ", QuotedRow(duplicate).c_str());
  state_.message.append(setText);
  return FormDataError(code, -1, -1, nullptr, &state_.message, &state_.errorMessage);
}

// Rows with fewer fields fail too, under the same code: "1,2" against 3 names reads "Too much data
// (2 != 3)".
int TableReadContext::CheckRowLength(std::string_view line, char separator, size_t n,
                                     std::string* out) {
  const int fields = CountFields(line, separator);
  if (static_cast<size_t>(fields) == n) return 0;
  return FormDataError(kTooMuchData, fields, static_cast<int>(n), nullptr, nullptr, out);
}

// NaN fails the >= 0 test and infinities fail isfinite, so either is reported as less than <0>.
// -0.0 passes, and only the first failing value is reported.
int TableReadContext::CheckNotNegative(std::span<const float> values, std::string* out) {
  const float zero = 0;
  for (const float& v : values) {
    if (v >= 0 && std::isfinite(v)) continue;
    return FormValueError(kBelowMinimum, 'f', &v, &zero, out);
  }
  return 0;
}

}  // namespace common
