#include "common/table/problem_base.h"

#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "common/table/text_table.h"
#include "platform/files.h"
#include "platform/names.h"

namespace common {

TProblemBase::TProblemBase(std::string dataDir) : dataDir_(std::move(dataDir)) {}

TProblemBase::~TProblemBase() = default;

std::string TProblemBase::SetFileName(std::string_view fileName, int number) {
  currentFile_ = MakeFileName(dataDir_, fileName, number);
  lineCounter_ = 0;
  return currentFile_;
}

int TProblemBase::OpenTable(std::string_view fileName, int rowsPerRecord, bool required, TableLines& lines,
                            std::string* out) {
  const std::string path = SetFileName(fileName);
  const bool loaded = lines.Load(path);
  int comments = 0;
  const int rows = loaded ? lines.CountRows(comments) : 0;
  const int dataRows = rows - comments;
  lineCounter_ = comments;
  auto fail = [&](std::string message) {
    if (out) *out = std::move(message);
    lastCode_ = kCannotOpenTable;
    return kCannotOpenTable;
  };
  if (dataRows <= 0) {
    if (!required) return 0;
    return fail(rows <= 0 ? Sprintf("Cannot open file <%s>", path.c_str())
                          : Sprintf("There is no sufficient rows in file <%s>", path.c_str()));
  }
  if (rowsPerRecord > 1 && dataRows % rowsPerRecord != 0) {
    return fail(Sprintf("Number of rows=%d is not a multiple of %d in file <%s>", dataRows, rowsPerRecord,
                        path.c_str()));
  }
  lines.Skip(comments);
  return dataRows / (rowsPerRecord > 0 ? rowsPerRecord : 1);
}

std::string TProblemBase::RowSuffix(int code) const {
  switch (code) {
    case kNoFile:
    case kDuplicateShortName:
    case kDuplicateFullName:
      return {};
    case kNoLine:
    case kEmptyLine:
      return Sprintf("line %d ", lineCounter_);
    default:
      return Sprintf(" in <%s> line %d of file", currentLine_.c_str(), lineCounter_);
  }
}

std::string TProblemBase::ArrayText(const ErrorArray& array) const {
  std::string text;
  PrintMasOptions oneRow;
  oneRow.perRow = array.size > 0 ? array.size : 1;
  oneRow.rowEnd = false;
  PrintMas(text, std::string::npos, array.data, array.code, array.size, oneRow);
  return text;
}

int TProblemBase::FormDataError(int code, int value, int limit, const ErrorArray* array,
                                const std::string* message, std::string* out) {
  lastCode_ = code;
  if (value != -1) lastValue_ = value;
  if (limit != -1) lastLimit_ = limit;
  if (array) lastArray_ = *array;
  errorLine_ = currentLine_;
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
        text = value > 0 ? Sprintf("There is no sufficient data (%d != %d)", value, limit)
                         : Sprintf("Invalid data for %d item", -value);
        break;
      case kOutOfRange: text = Sprintf("Value %d is out of range [0,%d]", value, limit); break;
      case kNotValid: text = Sprintf("Value %d is not valid", value); break;
      case kNotInArray:
        text = Sprintf(limit == -1 ? "Value %d is in array <" : "Value %d is not in array <", value);
        if (array && array->data) text += ArrayText(*array) + "\n";
        text += ">";
        break;
      case kEmptyLine: text = Sprintf("There is empty line %d in file", lineCounter_); break;
      default:
        // A code without a text of its own still names the file, never a stale message.
        text = Sprintf("Invalid data (error %d) in file <%s>", code, currentFile_.c_str());
        break;
    }
  }
  *out = text + RowSuffix(code);
  return code;
}

int TProblemBase::ReadRow(RowSource rows, std::string& line, int& status, bool endIsError,
                          std::string* out) {
  status = 0;
  line.clear();
  if (!rows.Valid()) {
    status = kNoFile;
  } else if (!rows.ReadLine(line)) {
    status = kNoLine;
  } else if (line.empty()) {
    status = kEmptyLine;
  } else {
    currentLine_ = line;
  }
  if (!endIsError && status == kNoLine) status = 0;
  ++lineCounter_;
  if (status < 0) FormDataError(status, -1, -1, nullptr, nullptr, out);
  return static_cast<int>(line.size());
}

int TProblemBase::FormValueError(int code, char type, const void* value, const void* bound,
                                 std::string* out) {
  const char* relation = (code == kAboveMaximum || code == kAboveUpper) ? "is greater" : "is less";
  if (type == 'i') {
    message_ = Sprintf("Value <%d> %s than <%d>\n", *static_cast<const int32_t*>(value), relation,
                       *static_cast<const int32_t*>(bound));
  } else {
    message_ = Sprintf("Value <%g> %s than <%g>\n", *static_cast<const float*>(value), relation,
                       *static_cast<const float*>(bound));
  }
  return FormDataError(code, -1, -1, nullptr, &message_, out);
}

namespace {

// Takes the row to check: reads it, or uses the caller's line with its line end cut.
bool TakeRow(TProblemBase& problem, RowSource rows, std::string& line, int& status, bool read,
             std::string* out) {
  status = 0;
  if (read) {
    problem.ReadRow(rows, line, status, true, out);
    return !line.empty();
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) {
    status = problem.FormDataError(kEmptyLine, -1, -1, nullptr, nullptr, out);
    return false;
  }
  return true;
}

template <class T, class Parse>
int ReadCheckedRow(TProblemBase& problem, RowSource rows, std::string& line,
                          std::span<T> dest, int& status, char separator, T minimum, T maximum,
                          const T* lower, const T* upper, std::string* out, bool read, char type,
                          Parse parse) {
  if (!TakeRow(problem, rows, line, status, read, out)) return status;
  const int n = static_cast<int>(dest.size());
  const int parsed = parse(line, dest, separator);
  if (parsed != n) {
    status = problem.FormDataError(kBadData, parsed, n, nullptr, nullptr, out);
    return status;
  }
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
      if (upper && v > upper[i]) code = kAboveUpper, bound = &upper[i];
    }
    if (code != 0) {
      status = problem.FormValueError(code, type, &dest[i], bound, out);
      break;
    }
  }
  return status;
}

}  // namespace

int TProblemBase::ReadIntRow(RowSource rows, std::string& line, std::span<int32_t> dest,
                             int& status, char separator, int32_t minimum, int32_t maximum,
                             const int32_t* lower, const int32_t* upper, std::string* out,
                             bool read) {
  return ReadCheckedRow<int32_t>(
      *this, rows, line, dest, status, separator, minimum, maximum, lower, upper, out, read, 'i',
      [](std::string_view l, std::span<int32_t> d, char sep) {
        return ReadIntMas(l, static_cast<int>(d.size()), d, sep);
      });
}

int TProblemBase::ReadFloatRow(RowSource rows, std::string& line, std::span<float> dest,
                               int& status, char separator, float minimum, float maximum,
                               const float* lower, const float* upper, std::string* out,
                               bool read) {
  return ReadCheckedRow<float>(
      *this, rows, line, dest, status, separator, minimum, maximum, lower, upper, out, read, 'f',
      [](std::string_view l, std::span<float> d, char sep) {
        return ReadFloatMas(l, static_cast<int>(d.size()), d, sep);
      });
}

int TProblemBase::ReadCharRow(RowSource rows, std::string& line, std::span<char> dest,
                              int& status, char separator, std::string* out, bool read) {
  if (!TakeRow(*this, rows, line, status, read, out)) return status;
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

std::optional<std::vector<int32_t>> TProblemBase::ReadIndexRow(
    RowSource rows, std::string& line, int capacityFactor, int largestIndex,
    std::span<const int32_t> validity, int& count, int& status, char separator, std::string* out) {
  count = 0;
  ReadRow(rows, line, status, true, out);
  if (line.empty()) return std::nullopt;
  count = CountFields(line, separator);
  if (count > largestIndex) {
    status = FormDataError(kTooMuchData, count, largestIndex, nullptr, nullptr, out);
    return std::nullopt;
  }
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

int TProblemBase::NamesToIndices(std::string_view line, ElemListView list, int32_t* indices,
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
    if (pos >= static_cast<int>(list.size()) || (pos >= 0 && !list[static_cast<size_t>(pos)])) pos = -1;
    if (pos < 0) {
      std::string text = Sprintf("Not found <%.*s>", static_cast<int>(name.size()), name.data());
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

int TProblemBase::CheckDuplicateName(ElemListView list, std::string_view fullName,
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
  message_ = Sprintf("Duplicate name <%.*s> in set of ", static_cast<int>(duplicate.size()),
                     duplicate.data());
  message_.append(setText);
  return FormDataError(code, -1, -1, nullptr, &message_, &errorMessage_);
}

int TProblemBase::NamesToPositions(std::string_view line, ElemListView list,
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

int TProblemBase::ParseNameRow(const std::string& line, char separator, std::string& name,
                               std::string* out) {
  const FieldTarget target[] = {&name};
  const int parsed = ParseLine(line, "s", target, separator);
  if (parsed == 1) return 0;
  FormDataError(kBadData, parsed, 1, nullptr, nullptr, out);
  return kTooMuchData;
}

int TProblemBase::EmptyEntryError(int position, std::string_view setText, std::string* out) {
  std::string text = Sprintf("Empty entry <-1> at position %d", position + 1);
  text.append(setText);
  return FormDataError(kNotValid, position, -1, nullptr, &text, out);
}

void TProblemBase::ClearStations() {
  // The indexes refer to the stations' names: they go first.
  stationShortNames_.Clear();
  stationFullNames_.Clear();
  stations_.clear();
}

int TProblemBase::ImportStations(char separator, std::string* out) {
  ClearStations();
  TableLines lines;
  const int count = OpenTable("stations.txt", 1, true, lines, out);
  if (count < 0) return count;
  stations_.reserve(static_cast<size_t>(count));
  // One find-or-add per name, in indexes that stay with the problem (the short names are
  // looked up again by every table that names station types).
  TStation::NameIndexes names{std::move(stationShortNames_), std::move(stationFullNames_)};
  names.shortNames.Reserve(static_cast<size_t>(count));
  names.fullNames.Reserve(static_cast<size_t>(count));
  std::string line;
  for (int i = 0; i < count; ++i) {
    auto station = std::make_unique<TStation>();
    // A rejected row's names may stay in `names`, which then go with it.
    const int rc = station->Import(*this, i, lines, line, separator, out, &names);
    if (rc < 0) return rc;
    station->SetNum(i);
    stations_.push_back(std::move(station));
  }
  stationShortNames_ = std::move(names.shortNames);
  stationFullNames_ = std::move(names.fullNames);
  return 0;
}

void TProblemBase::ResetErrorState() {
  errorLine_.clear();
  currentLine_.clear();
  message_.clear();
  errorMessage_.clear();
  lastCode_ = lastValue_ = lastLimit_ = 0;
  lastArray_ = ErrorArray{};
  lineCounter_ = 0;
}

void TProblemBase::WriteError(std::string_view text, std::string_view operation) {
  const std::string path = MakeFileName(dataDir_, "errors.out");
  platform::RemoveFile(path);
  if (text.empty()) return;
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return;
  if (!operation.empty()) {
    DebugPrintf("%.*s %.*s\n", static_cast<int>(operation.size()), operation.data(),
                static_cast<int>(text.size()), text.data());
  }
  std::fprintf(file.get(), "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace common
