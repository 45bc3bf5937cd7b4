/*
 * Reads separator-delimited text rows into typed destinations. ParseLine sends each field to a
 * target chosen by a type letter, and the ReadMas family fills one-typed arrays, optionally
 * through an index of positions, with a shift added and strict or lenient handling of bad fields.
 * Each row reader first cleans the line with Prepare, then walks the fields either with WalkFields
 * or, for numbers, with the single-pass ReadNumbers. The results follow one scheme: n on success,
 * 0 for an empty line, ~i when field i has no value, ~n when the line ends early, -n-2 for a bad
 * type letter, and kNoDestination when the destinations cannot take the fields. ReadMasFromStream
 * and ReadMasFromFile repeat the numeric reader line by line until the destination is full.
 */
#include "common/table/text_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>
#include <limits>

#include "common/text/decimal_comma.h"
#include "common/text/field_number.h"
#include "common/text/line_fields.h"
#include "platform/files.h"

namespace common {

// The number returned is the FieldTarget alternative that the letter's destination must hold.
// ParseLine and ReadMasToPointers compare it with index(), and StoreField uses the same order: 0
// to 3 are numbers and 4 is text. Any other letter gives -1, which callers turn into -n-2.
int TypeLetterSlot(char letter) {
  switch (letter) {
    case 'd': return 0;
    case 'f': return 1;
    case 'h': return 2;
    case 'i': return 3;
    case 's': return 4;
    default: return -1;
  }
}
namespace {

// The cleaned line; under the decimal comma every ',' is read as '.' (in a copy).
std::string_view Prepare(std::string_view line, char separator, std::string& copy) {
  // The returned view may point into `copy`, so the caller's copy must outlive every use of the
  // cleaned line.
  if (GetDecimalComma()) {
    copy.assign(line);
    std::replace(copy.begin(), copy.end(), ',', '.');
    line = copy;
  }
  // Trailing separators are cut as well, so ",,," becomes empty and reads as 0 fields.
  return line.substr(0, CleanLine(line, separator));
}

// Walks the first n fields of a cleaned line; store(i, field) returns false when the field
// holds no value.
template <class Store>
int WalkFields(std::string_view line, size_t n, char separator, bool strict, Store&& store) {
  // A cleaned empty line reads as 0 fields and is not an error.
  if (line.empty()) return 0;
  size_t scan = 0, start = 0, end = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!NextField(line, separator, scan, start, end)) return ~static_cast<int>(i);
    // A line end before a separator ("a\r,b") belongs to no field, as one at the end of the
    // line does not: a field reads the same wherever it stands in the row, and a text written
    // back as the last field of a row reads back the same.
    std::string_view field = line.substr(start, end - start);
    while (!field.empty() && (field.back() == '\r' || field.back() == '\n')) field.remove_suffix(1);
    // An empty field is never handed to store. In strict mode an empty or refused field ends the
    // walk with ~i (field 1 gives -2). Otherwise that destination keeps its value and the walk
    // goes on.
    if ((field.empty() || !store(i, field)) && strict) return ~static_cast<int>(i);
    // More fields are wanted but this one reached the line end. "a,b" with n = 3 gives ~3 = -4,
    // and both fields are already stored.
    if (i + 1 < n && end >= line.size()) return ~static_cast<int>(n);
  }
  return static_cast<int>(n);
}

// Every position that the n fields go to lies inside a destination of `size` entries.
bool TargetsFit(int n, size_t size, std::span<const int> index) {
  // A negative count can never fit.
  if (n < 0) return false;
  const size_t count = static_cast<size_t>(n);
  // Without an index the fields go to positions 0 to n-1, so n must not exceed the size.
  if (index.empty()) return count <= size;
  if (index.size() < count) return false;
  // Only the first n index entries are checked, so a longer index is accepted. {0, 1, 3} against 3
  // entries fails at 3.
  return std::all_of(index.begin(), index.begin() + n, [size](int p) { return p >= 0 && static_cast<size_t>(p) < size; });
}

// Float and double shifts are added as they are and never fail. These overloads are chosen over
// the template for those types.
bool ApplyShift(double& v, float shift) {
  v += shift;
  return true;
}
bool ApplyShift(float& v, float shift) {
  v += shift;
  return true;
}
template <class T>
bool ApplyShift(T& v, float shift) {
  // For integers the shift is truncated toward zero and the sum is checked in double before it is
  // stored. 32767 with shift 1.9 gives 32768, which is out of int16 range, so false is returned
  // and v is unchanged. -3 with -1.9 gives -4.
  if (shift == 0) return true;
  const double whole = std::trunc(static_cast<double>(shift));
  const double shifted = static_cast<double>(v) + whole;
  if (!std::isfinite(shifted) || shifted < std::numeric_limits<T>::min() || shifted > std::numeric_limits<T>::max()) {
    return false;
  }
  v = static_cast<T>(shifted);
  return true;
}

// True when no number text holds the separator: a number that ends right at one (or at the
// line end) is then its whole field and is read straight from the line.
bool OutsideNumbers(char separator) {
  // The cast to unsigned char keeps isalnum defined for negative char values.
  const unsigned char c = static_cast<unsigned char>(separator);
  // ',', ';' and ' ' pass. '.', '-', 'e' and digits fail, and with them every field goes through
  // ParseFieldNumber.
  return !std::isalnum(c) && c != '+' && c != '-' && c != '.' && c != '\r' && c != '\n';
}

// The number at p as ParseFieldNumber reads a field that starts there with no blank and no
// '+'; the position after it, or null when there is no value.
template <class T>
const char* ScanNumber(const char* p, const char* end, T& value) {
  if constexpr (std::is_integral_v<T>) {
    // from_chars neither skips blanks nor takes '+', which is why DirectStart sends such fields
    // the other way. A range error also gives null.
    const auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? result.ptr : nullptr;
  } else {
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    // An infinite or NaN result gives null, which leaves the decision to ParseFieldNumber.
    return result.ec == std::errc() && std::isfinite(value) ? result.ptr : nullptr;
  }
}

// '\t' through '\r' covers tab, line feed, vertical tab, form feed and carriage return, none of
// which from_chars skips.
bool DirectStart(char c) { return c != '+' && c != ' ' && (c < '\t' || c > '\r'); }

// WalkFields for numbers in one pass over the line: a field that is one plain number is read
// where it stands; any other goes through ParseFieldNumber as WalkFields hands it over.
// stop receives the position after the last field read.
template <class T>
int ReadNumbers(std::string_view line, int n, std::span<T> values, char separator, std::span<const int> index,
                float shift, bool strict, size_t* stop = nullptr) {
  // Checked before anything is read, so a refused call writes no entry.
  if (!TargetsFit(n, values.size(), index)) return kNoDestination;
  std::string copy;
  line = Prepare(line, separator, copy);
  if (line.empty()) return 0;
  const bool direct = OutsideNumbers(separator);
  const size_t count = static_cast<size_t>(n);
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* p = begin;
  for (size_t i = 0; i < count; ++i) {
    while (p < end && *p == separator) ++p;
    // Reached when only separators remain after the previous field.
    if (p == end) return ~static_cast<int>(i);
    T v{};
    // The in-place scan is tried only when the separator cannot occur inside a number and the
    // field starts with a character that from_chars accepts.
    const char* fieldEnd = direct && DirectStart(*p) ? ScanNumber(p, end, v) : nullptr;
    // A number followed by other text, as in "7 km", is not the whole field and is read again
    // below as a field.
    bool read = fieldEnd && (fieldEnd == end || *fieldEnd == separator);
    if (read) {
      read = ApplyShift(v, shift);
    } else {
      fieldEnd = std::find(p, end, separator);
      std::string_view field(p, static_cast<size_t>(fieldEnd - p));
      while (!field.empty() && (field.back() == '\r' || field.back() == '\n')) field.remove_suffix(1);
      // Drops any value the rejected scan left in v, so ParseFieldNumber starts from T{}.
      v = T{};
      // A field that is empty once its line end is cut has no value.
      read = !field.empty() && ParseFieldNumber(field, v) && ApplyShift(v, shift);
    }
    if (read) {
      // TargetsFit has already checked that index[i] lies inside values.
      values[index.empty() ? i : static_cast<size_t>(index[i])] = v;
    } else if (strict) {
      return ~static_cast<int>(i);
    }
    p = fieldEnd;
    // The stop is the position just after this field in the cleaned line. For "12 -3  " the
    // cleaned line is "12 -3", so the stop is 5.
    if (stop) *stop = static_cast<size_t>(p - begin);
    // The line ended with fields still wanted, which gives ~n, not ~i.
    if (i + 1 < count && p >= end) return ~n;
  }
  return n;
}

template <class T>
int ReadNumbersFromStream(std::FILE* file, std::span<T> values, char separator, std::span<const int> index,
                          float shift, bool strict) {
  // With no stream or nothing to fill, there is no destination.
  if (!file || values.empty()) return kNoDestination;
  // The number of entries to fill is the whole span, or the index length when an index is given.
  const size_t total = index.empty() ? values.size() : index.size();
  std::string line;
  size_t done = 0;
  int result = 0;
  while (done < total && platform::ReadLine(file, line)) {
    // k is capped at the entries still open, so with 2 left the line "4,5,6" reads only 4 and 5.
    const int k = static_cast<int>(std::min(static_cast<size_t>(CountFields(line, separator)), total - done));
    // With an index the full span is passed and the index is advanced by `done`, so the remaining
    // positions come from the index.
    result = index.empty() ? ReadNumbers(line, k, values.subspan(done), separator, {}, shift, strict)
                           : ReadNumbers(line, k, values, separator, index.subspan(done), shift, strict);
    // A negative result ends the read and is returned. Otherwise the return value is the count
    // from the last line read, not the total filled.
    if (result < 0) break;
    done += static_cast<size_t>(result);
  }
  return result;
}

template <class T>
int ReadNumbersFromFile(const std::string& path, std::span<T> values, char separator, std::span<const int> index,
                        float shift, bool strict) {
  platform::FilePtr file = platform::OpenFile(path, "r");
  // A file that cannot be opened gives kNoDestination, not 0.
  if (!file) return kNoDestination;
  return ReadNumbersFromStream(file.get(), values, separator, index, shift, strict);
}


bool IsNull(const FieldTarget& target) {
  return std::visit([](auto* p) { return p == nullptr; }, target);
}

// Reads one field into the target (whose type was checked against the letter).
bool StoreField(std::string_view field, const FieldTarget& target) {
  // The callers compared the variant index with the letter first. Text fields are stored verbatim,
  // blanks included.
  switch (target.index()) {
    case 0:
      return ParseFieldNumber(field, *std::get<0>(target));
    case 1:
      return ParseFieldNumber(field, *std::get<1>(target));
    case 2:
      return ParseFieldNumber(field, *std::get<2>(target));
    case 3:
      return ParseFieldNumber(field, *std::get<3>(target));
    default:
      std::get<4>(target)->assign(field);
      return true;
  }
}

}  // namespace

int CountRows(const std::string& path, int* commentCount) {
  // Set to 0 first, so a file that cannot be opened still leaves a count of 0.
  if (commentCount) *commentCount = 0;
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) return 0;
  int rows = 0, comments = 0;
  bool inHeader = true;
  std::string line;
  // Counting stops at the first empty line or at end of file, so rows after a blank line are never
  // counted.
  while (platform::ReadLine(file.get(), line) && !line.empty()) {
    ++rows;
    // "//" anywhere in the line counts, but only while every line so far was a comment.
    if (inHeader && line.find("//") != std::string::npos) {
      ++comments;
    } else {
      inHeader = false;  // the comment block has ended: "//" in a data row is data
    }
  }
  if (commentCount) *commentCount = comments;
  return rows;
}

// Returns the lines actually skipped, which is fewer than count when the file ends first.
int SkipLines(std::FILE* file, int count) {
  std::string line;
  int skipped = 0;
  while (skipped < count && platform::ReadLine(file, line)) ++skipped;
  return skipped;
}

size_t CleanLine(std::string_view line, char separator) {
  size_t length = line.size();
  // For "a,b,,\r\n" with ',' the length returned is 3.
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r' || line[length - 1] == separator)) {
    --length;
  }
  return length;
}

int ParseLine(std::string_view line, std::string_view types, std::span<const FieldTarget> targets, char separator) {
  const size_t n = targets.size();
  // Null or missing targets are refused before the line is looked at.
  if (n == 0 || std::any_of(targets.begin(), targets.end(), IsNull)) return kNoDestination;
  std::string copy;
  line = Prepare(line, separator, copy);
  // An empty line gives 0 even before the letters are checked.
  if (line.empty()) return 0;
  for (size_t i = 0; i < n; ++i) {
    // Letters past the targets are ignored. Targets without a letter give -n-2.
    const int slot = i < types.size() ? TypeLetterSlot(types[i]) : -1;
    if (slot < 0) return -static_cast<int>(n) - 2;
    // All letters are matched against the targets before any field is stored, so a mismatch writes
    // nothing.
    if (slot != static_cast<int>(targets[i].index())) return kNoDestination;
  }
  return WalkFields(line, n, separator, true,
                    [&](size_t i, std::string_view field) { return StoreField(field, targets[i]); });
}

int ReadMas(std::string_view line, int n, std::span<double> values, char separator, std::span<const int> index,
            float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}
int ReadMas(std::string_view line, int n, std::span<float> values, char separator, std::span<const int> index,
            float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}
int ReadMas(std::string_view line, int n, std::span<int32_t> values, char separator, std::span<const int> index,
            float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}
int ReadMas(std::string_view line, int n, std::span<int16_t> values, char separator, std::span<const int> index,
            float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}

int ReadMas(std::string_view line, int n, std::vector<std::string>& names, char separator,
            std::span<const int> index, bool strict) {
  // Each of the n fields needs an index entry when an index is given.
  if (n < 0 || (!index.empty() && index.size() < static_cast<size_t>(n))) return kNoDestination;
  size_t needed = static_cast<size_t>(n);
  if (!index.empty()) {
    needed = 0;
    for (int i = 0; i < n; ++i) {
      if (index[static_cast<size_t>(i)] < 0) return kNoDestination;
      // `needed` ends as the largest position plus one. With index {3, 1} it becomes 4.
      needed = std::max(needed, static_cast<size_t>(index[static_cast<size_t>(i)]) + 1);
    }
  }
  // The vector only grows, and names already in it are kept unless a field overwrites them.
  if (names.size() < needed) names.resize(needed);
  std::string copy;
  line = Prepare(line, separator, copy);
  // Empty fields never reach the lambda, so in lenient mode their names stay unchanged.
  return WalkFields(line, static_cast<size_t>(n), separator, strict, [&](size_t i, std::string_view field) {
    names[index.empty() ? i : static_cast<size_t>(index[i])].assign(field);
    return true;
  });
}

int ReadDoubleMas(std::string_view line, int n, std::span<double> values, char separator,
                  std::span<const int> index, float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}
int ReadFloatMas(std::string_view line, int n, std::span<float> values, char separator, std::span<const int> index,
                 float shift, bool strict, size_t* stop) {
  return ReadNumbers(line, n, values, separator, index, shift, strict, stop);
}
int ReadIntMas(std::string_view line, int n, std::span<int32_t> values, char separator, std::span<const int> index,
               float shift, bool strict, size_t* stop) {
  return ReadNumbers(line, n, values, separator, index, shift, strict, stop);
}
int ReadShortMas(std::string_view line, int n, std::span<int16_t> values, char separator,
                 std::span<const int> index, float shift, bool strict) {
  return ReadNumbers(line, n, values, separator, index, shift, strict);
}

int ReadMasToPointers(char code, std::string_view line, int n, std::span<const FieldTarget> targets, char separator,
                      std::span<const int> index, bool strict) {
  // The fit is checked before the code, so a short target span gives kNoDestination even with a
  // bad letter.
  if (targets.empty() || !TargetsFit(n, targets.size(), index)) return kNoDestination;
  const int slot = TypeLetterSlot(code);
  // An unknown letter gives -n-2, as in ParseLine.
  if (slot < 0) return -n - 2;
  for (int i = 0; i < n; ++i) {
    // Every target that a field will reach must be non-null and of the letter's type before any
    // field is read.
    const FieldTarget& t = targets[index.empty() ? static_cast<size_t>(i) : static_cast<size_t>(index[i])];
    if (IsNull(t) || static_cast<int>(t.index()) != slot) return kNoDestination;
  }
  std::string copy;
  line = Prepare(line, separator, copy);
  return WalkFields(line, static_cast<size_t>(n), separator, strict, [&](size_t i, std::string_view field) {
    return StoreField(field, targets[index.empty() ? i : static_cast<size_t>(index[i])]);
  });
}

int ReadMasFromStream(std::FILE* file, std::span<double> values, char separator, std::span<const int> index,
                      float shift, bool strict) {
  return ReadNumbersFromStream(file, values, separator, index, shift, strict);
}
int ReadMasFromStream(std::FILE* file, std::span<float> values, char separator, std::span<const int> index,
                      float shift, bool strict) {
  return ReadNumbersFromStream(file, values, separator, index, shift, strict);
}
int ReadMasFromStream(std::FILE* file, std::span<int32_t> values, char separator, std::span<const int> index,
                      float shift, bool strict) {
  return ReadNumbersFromStream(file, values, separator, index, shift, strict);
}
int ReadMasFromStream(std::FILE* file, std::span<int16_t> values, char separator, std::span<const int> index,
                      float shift, bool strict) {
  return ReadNumbersFromStream(file, values, separator, index, shift, strict);
}

int ReadMasFromFile(const std::string& path, std::span<double> values, char separator, std::span<const int> index,
                    float shift, bool strict) {
  return ReadNumbersFromFile(path, values, separator, index, shift, strict);
}
int ReadMasFromFile(const std::string& path, std::span<float> values, char separator, std::span<const int> index,
                    float shift, bool strict) {
  return ReadNumbersFromFile(path, values, separator, index, shift, strict);
}
int ReadMasFromFile(const std::string& path, std::span<int32_t> values, char separator, std::span<const int> index,
                    float shift, bool strict) {
  return ReadNumbersFromFile(path, values, separator, index, shift, strict);
}
int ReadMasFromFile(const std::string& path, std::span<int16_t> values, char separator, std::span<const int> index,
                    float shift, bool strict) {
  return ReadNumbersFromFile(path, values, separator, index, shift, strict);
}

}  // namespace common
