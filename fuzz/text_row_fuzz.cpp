// A text-table row read by a type string, as every table import reads its rows.
// Input: byte 0 picks the number of fields n (1..8) and the separator; the next n bytes the
// type letters (mostly d f h i s, sometimes any byte); the next byte the reader (ParseLine
// with a write-back check, the typed ReadMas forms with index and shift, the names form,
// the stream reader); the rest is the row.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/table/table_row_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr char kSeparators[] = {',', ';', '\t', ' '};

// Row parsers give n, 0, ~i for 0 <= i <= n, -n-2 or -1000.
bool IsRowResult(int result, int n) {
  return result == n || result == 0 || (result < 0 && ~result <= n) || result == -n - 2;
}

// Storage for one field of each type; deque keeps the addresses stable.
struct Fields {
  std::deque<double> d;
  std::deque<float> f;
  std::deque<int16_t> h;
  std::deque<int32_t> i;
  std::deque<std::string> s;

  // A target of the letter's type (a double for a letter outside the table: the parser
  // refuses the letter before it looks at the targets).
  common::FieldTarget Target(char letter) {
    switch (letter) {
      case 'f': return &f.emplace_back();
      case 'h': return &h.emplace_back();
      case 'i': return &i.emplace_back();
      case 's': return &s.emplace_back();
      default: return &d.emplace_back();
    }
  }
};

common::FieldSource Source(const common::FieldTarget& target) {
  return std::visit([](auto* p) -> common::FieldSource { return p; }, target);
}

bool SameValue(const common::FieldTarget& a, const common::FieldTarget& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](auto* pa) {
        auto* pb = std::get<std::remove_reference_t<decltype(pa)>>(b);
        if constexpr (std::is_floating_point_v<std::remove_pointer_t<decltype(pa)>>) {
          return std::memcmp(pa, pb, sizeof *pa) == 0;  // also tells -0 from 0
        } else {
          return *pa == *pb;
        }
      },
      a);
}

// ParseLine, and for a row read whole: writing the values back with FormLine and reading
// that row again gives the same values.
void CheckParseLine(std::string_view line, std::string_view types, char separator) {
  const int n = static_cast<int>(types.size());
  Fields storage;
  std::vector<common::FieldTarget> targets;
  for (char letter : types) targets.push_back(storage.Target(letter));
  const int result = common::ParseLine(line, types, targets, separator);
  FUZZ_CHECK(IsRowResult(result, n) && result != common::kNoDestination);

  bool valid = true;
  for (char letter : types) valid = valid && common::TypeLetterSlot(letter) >= 0;
  const bool empty = common::CleanLine(line, separator) == 0;
  FUZZ_CHECK((result == 0) == empty);
  if (!empty) FUZZ_CHECK((result == -n - 2) == !valid);
  if (result != n) return;
  FUZZ_CHECK(common::CountFields(line, separator) >= n);

  for (const std::string& text : storage.s) {
    FUZZ_CHECK(!text.empty() && text.find(separator) == std::string::npos);
  }
  std::vector<common::FieldSource> sources;
  for (const auto& t : targets) sources.push_back(Source(t));
  std::string row;
  FUZZ_CHECK(common::FormLine(row, types, sources, separator) == n);

  Fields again;
  std::vector<common::FieldTarget> reread;
  for (char letter : types) reread.push_back(again.Target(letter));
  FUZZ_CHECK(common::ParseLine(row, types, reread, separator) == n);
  for (int k = 0; k < n; ++k) FUZZ_CHECK(SameValue(targets[k], reread[k]));
}

// An index array from the choices: a rotation of 0..n-1 into a destination of n entries.
std::vector<int> Rotation(int n, int by) {
  std::vector<int> index(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) index[static_cast<size_t>(k)] = (k + by) % n;
  return index;
}

template <class T>
void CheckReadMas(std::string_view line, int n, char separator, uint8_t choice) {
  std::vector<T> values(static_cast<size_t>(n));
  const std::vector<int> index = (choice & 1) ? Rotation(n, choice >> 4) : std::vector<int>{};
  const float shift = (choice & 2) ? static_cast<float>(static_cast<int8_t>(choice)) / 4 : 0.0f;
  const bool strict = (choice & 4) != 0;
  const int result = common::ReadMas(line, n, std::span<T>(values), separator, index, shift, strict);
  FUZZ_CHECK(IsRowResult(result, n) && result != -n - 2 && result != common::kNoDestination);
}

void CheckNames(std::string_view line, int n, char separator, uint8_t choice) {
  std::vector<std::string> names;
  const std::vector<int> index = (choice & 1) ? Rotation(n, choice >> 4) : std::vector<int>{};
  const bool strict = (choice & 4) != 0;
  const int result = common::ReadMas(line, n, names, separator, index, strict);
  FUZZ_CHECK(IsRowResult(result, n) && result != -n - 2 && result != common::kNoDestination);
  FUZZ_CHECK(names.size() == static_cast<size_t>(n));
  if (result == n && strict) {  // without strictness an empty field leaves its name unset
    for (const std::string& name : names) FUZZ_CHECK(!name.empty());
  }
}

// Lines of numbers read from a stream into a fixed number of values.
void CheckStream(std::string_view text, int n, char separator, uint8_t choice) {
  if (text.empty()) return;  // fmemopen refuses an empty buffer
  std::string buffer(text);
  std::FILE* file = fmemopen(buffer.data(), buffer.size(), "r");
  FUZZ_CHECK(file != nullptr);
  std::vector<int32_t> values(static_cast<size_t>(n) * 3);
  const float shift = (choice & 2) ? -1.0f : 0.0f;
  const int result = common::ReadMasFromStream(file, std::span<int32_t>(values), separator, {}, shift, true);
  std::fclose(file);
  FUZZ_CHECK(result >= 0 ? result <= static_cast<int>(values.size()) : ~result <= static_cast<int>(values.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint8_t head = input.Byte();
  const int n = 1 + (head & 7);
  const char separator = kSeparators[(head >> 3) & 3];
  std::string types;
  for (int k = 0; k < n; ++k) {
    const uint8_t b = input.Byte();
    types += (b & 7) < 5 ? "dfhis"[b & 7] : static_cast<char>(b);
  }
  const uint8_t reader = input.Byte();
  const std::string_view line = input.Rest();
  switch (reader % 7) {
    case 0: CheckReadMas<double>(line, n, separator, reader); break;
    case 1: CheckReadMas<float>(line, n, separator, reader); break;
    case 2: CheckReadMas<int32_t>(line, n, separator, reader); break;
    case 3: CheckReadMas<int16_t>(line, n, separator, reader); break;
    case 4: CheckNames(line, n, separator, reader); break;
    case 5: CheckStream(line, n, separator, reader); break;
    default: CheckParseLine(line, types, separator); break;
  }
  return 0;
}
