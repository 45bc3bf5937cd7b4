/*
 * Prints arrays of typed elements, chosen by a one-letter code, either to a file or to a string
 * with a length limit. Every entry point ends in PrintRows writing through a Sink. The file
 * variants print a header from PrintMasHeader first. The step and column variants build a position
 * index in options.index, so that element j of a row reads array position index[j]. FormatElement
 * turns one element into text, applying the shift and the optional map; it returns false when an
 * element prints nothing.
 */
#include "common/report/array_printer.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <string_view>
#include <vector>

#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace common {
namespace {

// Where printed pieces go: a file, or a text that must stay below a length limit.
class Sink {
 public:
  explicit Sink(std::FILE* file) : file_(file) {}
  Sink(std::string& text, std::size_t limit) : text_(&text), limit_(limit) {}

  bool ToFile() const { return text_ == nullptr; }

  // False once the text is full; then nothing more is taken.
  bool Put(std::string_view piece) {
    if (full_) return false;
    if (text_) {
      // The text always stays shorter than limit. A piece that would reach the limit is dropped
      // whole, and full_ then blocks every later piece, even a short one.
      if (text_->size() + piece.size() >= limit_) {
        full_ = true;
        return false;
      }
      text_->append(piece);
    } else {
      std::fwrite(piece.data(), 1, piece.size(), file_);
    }
    return true;
  }

 private:
  std::FILE* file_ = nullptr;
  std::string* text_ = nullptr;
  std::size_t limit_ = 0;
  bool full_ = false;
};

// Truncation toward zero that stays defined for values no int can hold.
int TruncateToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(x);
}

template <typename T>
const T* Element(const void* array, int64_t pos) {
  // pos counts elements of T, not bytes.
  return static_cast<const T*>(array) + pos;
}

// The pointee of element pos of an array of pointers; null when the pointer is null.
template <typename T>
const T* Pointee(const void* array, int64_t pos) {
  return *Element<const T*>(array, pos);
}

// Formats one element into `out`; false when the element prints nothing.
bool FormatElement(std::string& out, const void* array, char code, int64_t pos, const char* format,
                   const PrintMasOptions& o) {
  const double shift = o.shift;
  auto integer = [&](double value) {
    // The shift is added before the map and truncation comes last: a value of 2 with shift 0.6
    // prints 2.
    double x = value + shift;
    if (o.map) x = o.map(x, o.mapExtra);
    out = Sprintf(format, TruncateToInt(x));
    return true;
  };
  auto flag = [&](double value) {  // codes b and t: with a mapping, a 0/1 flag
    if (!o.map) return integer(value);
    // With a map, the flag prints 1 only when the mapped value is positive.
    out = Sprintf(format, o.map(value + shift, o.mapExtra) > 0 ? 1 : 0);
    return true;
  };
  auto real = [&](double shifted) {
    if (o.map) shifted = o.map(shifted, o.mapExtra);
    out = Sprintf(format, shifted);
    return true;
  };
  switch (code) {
    case 'b': return flag(*Element<uint8_t>(array, pos));
    // Codes c, p and s ignore both shift and map.
    case 'c': out = Sprintf(format, static_cast<int>(*Element<char>(array, pos))); return true;
    case 'd': return real(*Element<double>(array, pos) + shift);
    // Code e reads nothing and prints the position itself, plus the shift.
    case 'e': return integer(static_cast<double>(pos));
    case 'f': return real(*Element<float>(array, pos) + o.shift);  // single precision, as stored
    case 'h': return integer(*Element<int16_t>(array, pos));
    case 'i':
    case 'l': return integer(*Element<int32_t>(array, pos));
    case 'm': {
      const int16_t* v = Pointee<int16_t>(array, pos);
      // A null pointee prints nothing and is not counted as printed.
      return v && integer(*v);
    }
    case 'n':
    case 'o': {
      const int32_t* v = Pointee<int32_t>(array, pos);
      return v && integer(*v);
    }
    case 'p': out = Sprintf(format, *Element<const void*>(array, pos)); return true;
    case 'q': {
      const float* v = Pointee<float>(array, pos);
      return v && real(*v + o.shift);
    }
    case 'r': {
      const double* v = Pointee<double>(array, pos);
      return v && real(*v + shift);
    }
    case 's': out = Sprintf(format, Element<std::string>(array, pos)->c_str()); return true;
    case 't': {
      const uint8_t* v = Pointee<uint8_t>(array, pos);
      return v && flag(*v);
    }
    case 'u': return integer(*Element<uint8_t>(array, pos));
    default: return false;
  }
}

// Number of elements to print: n, or fewer when the index is shorter.
int ElementCount(int n, const PrintMasOptions& o) {
  // For example, n 10 with an index of 4 entries gives 4.
  if (n <= 0) return 0;
  if (o.index && o.index->size() < static_cast<std::size_t>(n)) return static_cast<int>(o.index->size());
  return n;
}

// The rows of PrintMas; returns the number of elements printed.
int PrintRows(Sink& sink, const void* array, char code, int count, const PrintMasOptions& o) {
  // An empty format falls back to the code's default; an unknown code gets "", and FormatElement
  // refuses it anyway.
  const char* format = o.format.empty() ? DefaultMasFormat(code) : o.format.c_str();
  // Both PrintMas overloads return before this point when perRow <= 0, which keeps the row loop's
  // step positive.
  const int k = o.perRow;
  int printed = 0;
  std::string piece;
  for (int first = 0, row = 0; first < count; first += std::min(k, count - first), ++row) {
    // With count 7 and k 3, the rows cover 0..2, 3..5 and 6..6.
    const int last = std::min(count - first, k) + first - 1;
    // The row prefix goes only to files, never into a text.
    if (sink.ToFile() && o.rowPrefix && !sink.Put(Sprintf("row=%6d in=%6d ik=%6d ", row, first, last)))
      return printed;
    for (int j = first; j <= last; ++j) {
      int64_t pos = j;
      if (o.index) {
        pos = (*o.index)[static_cast<std::size_t>(j)];
        // A negative arrayLength means the length is unknown, so only negative positions count as
        // outside.
        const bool outside = pos < 0 || (o.arrayLength >= 0 && pos >= o.arrayLength);
        if (outside && code != 'e') continue;  // code e reads nothing, so any entry prints
      }
      if (!FormatElement(piece, array, code, pos, format, o)) continue;
      if (!sink.Put(piece)) return printed;
      ++printed;
    }
    // If the newline no longer fits in a text, printing stops with the count so far.
    if (o.rowEnd && !sink.Put("\n")) return printed;
  }
  return printed;
}

bool IsStepCode(char code) {
  // The only codes PrintMasStep accepts.
  return code == 'd' || code == 'f' || code == 'h' || code == 'i' || code == 'l';
}

}  // namespace

const char* DefaultMasFormat(char code) {
  switch (code) {
    case 'c': return "%c";
    case 'd':
    case 'f':
    case 'q':
    case 'r': return "%g ";
    case 'p': return "%p ";
    case 's': return "<%s> ";
    case 'b':
    case 'e':
    case 'h':
    case 'i':
    case 'l':
    case 'm':
    case 'n':
    case 'o':
    case 't':
    case 'u': return "%d ";
    default: return "";
  }
}

int PrintMasHeader(std::FILE* file, const std::string& title, const void* array, int n, int perRow,
                   bool header, int headerStyle) {
  if (!file) return 0;
  if (n <= 0 || perRow <= 0) {
    // "No elements" is printed only with header on, a nonempty title and style 0. Returning 0
    // stops the caller from printing rows.
    if (header && !title.empty() && headerStyle == 0) std::fputs("No elements\n", file);
    std::fflush(file);
    return 0;
  }
  if (header && headerStyle != 0) {
    std::fprintf(file, "%s=%p num_elem=%d\n", title.c_str(), array, n);
  } else if (!title.empty()) {
    std::fputs(title.c_str(), file);
    // A title that ends in a newline is not followed by a space.
    if (title.back() != '\n') std::fputc(' ', file);
  }
  return 1;
}

int PrintMas(std::FILE* file, const void* array, char code, int n, const PrintMasOptions& options) {
  if (!file) return 0;
  // A null array counts as no elements, which takes the "No elements" path.
  const int count = array ? ElementCount(n, options) : 0;
  if (!PrintMasHeader(file, options.title, array, count, options.perRow, options.header, options.headerStyle))
    return 0;
  Sink sink(file);
  const int printed = PrintRows(sink, array, code, count, options);
  std::fflush(file);
  return printed;
}

int PrintMas(std::string& text, std::size_t limit, const void* array, char code, int n,
             const PrintMasOptions& options) {
  const int count = ElementCount(n, options);
  // The text variant prints no header and no "No elements" line; a title too long for the limit
  // prints nothing.
  if (!array || count == 0 || options.perRow <= 0) return 0;
  Sink sink(text, limit);
  if (!options.title.empty() && !sink.Put(options.title)) return 0;
  return PrintRows(sink, array, code, count, options);
}

int PrintMasRows(std::FILE* file, const void* array, char code, int n, const PrintMasOptions& options) {
  PrintMasOptions o = options;
  o.rowEnd = true;
  // Each row always ends in a newline, and the map is dropped.
  o.map = nullptr;
  return PrintMas(file, array, code, n, o);
}

int PrintMasPath(const std::string& path, const void* array, char code, int n, const PrintMasOptions& options) {
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) return 0;
  // Returns 1 whenever the file opened, however many elements were printed.
  PrintMasRows(file.get(), array, code, n, options);
  return 1;
}

int PrintMasFile(std::string& dir, std::string_view fileName, int number, std::string& path, const void* array,
                 char code, int n, const PrintMasOptions& options) {
  // path is set even when the file then fails to open.
  path = MakeFileName(dir, fileName, number);
  return PrintMasPath(path, array, code, n, options);
}

int PrintMasStep(std::FILE* file, const void* base, char code, int start, int step, int count,
                 const PrintMasOptions& options) {
  if (!IsStepCode(code) || count <= 0) return 0;
  std::vector<int32_t> positions(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    const int64_t pos = static_cast<int64_t>(start) + static_cast<int64_t>(j) * step;
    // A negative step is allowed; a position that is negative or above INT32_MAX becomes -1, which
    // PrintRows skips.
    positions[static_cast<std::size_t>(j)] = pos > INT32_MAX || pos < 0 ? -1 : static_cast<int32_t>(pos);
  }
  PrintMasOptions o = options;
  o.index = std::span<const int32_t>(positions);
  return PrintMas(file, base, code, count, o);
}

int PrintMasColumn(std::FILE* file, const void* base, char code, int start, int count, int step,
                   const PrintMasOptions& options) {
  // Takes count before step, unlike PrintMasStep.
  return PrintMasStep(file, base, code, start, step, count, options);
}

int PrintMasColumns(std::FILE* file, const void* array, char code, int count, int n,
                    const PrintMasOptions& options) {
  if (!file) return 0;
  // The product is formed in 64 bits, so an oversized count*n is refused rather than overflowing.
  const int64_t total = array && count > 0 && n > 0 ? static_cast<int64_t>(count) * n : 0;
  if (total > INT32_MAX) return 0;
  if (!PrintMasHeader(file, options.title, array, static_cast<int>(total), options.perRow, options.header,
                      options.headerStyle))
    return 0;
  PrintMasOptions row = options;
  // Only the first header is printed; the per-line calls print neither title nor header.
  row.title.clear();
  row.header = false;
  std::vector<int32_t> positions(static_cast<std::size_t>(n));
  row.index = std::span<const int32_t>(positions);
  int printed = 0;
  for (int i = 0; i < count; ++i) {
    // Line i prints i, i+count, i+2*count and so on: with count 3 and n 2, the lines are 0,3 then
    // 1,4 then 2,5.
    for (int j = 0; j < n; ++j) positions[static_cast<std::size_t>(j)] = i + j * count;
    printed += PrintMas(file, array, code, n, row);
  }
  return printed;
}

}  // namespace common
