#include "common/optim/lptau.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "common/text/decimal_comma.h"
#include "common/text/field_number.h"
#include "common/text/line_fields.h"
#include "platform/files.h"

namespace common {
namespace {

constexpr bool TableIsWellFormed() {
  for (int j = 1; j <= kLpTauCoordinates; ++j) {
    for (int l = 1; l <= kLpTauBits; ++l) {
      const int32_t m = kLpTauNumerators[j][l];
      if (m % 2 == 0 || m >= (int32_t{1} << l)) return false;
    }
  }
  return true;
}
static_assert(TableIsWellFormed(), "direction numerators must be odd and below 2^l");

// One integer as "%d" reads it; false when there is none or it does not fit an int.
bool ReadInt(const char*& p, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  p = end;
  return true;
}

// One finite real as "%f" reads it.
bool ReadFloat(const char*& p, float& value) {
  char* end = nullptr;
  value = std::strtof(p, &end);
  if (end == p || !std::isfinite(value)) return false;
  p = end;
  return true;
}

// Blank-separated fields of a line (runs of blanks count as one).
int CountFields(const std::string& line) {
  int fields = 0;
  bool inField = false;
  for (char c : line) {
    const bool blank = c == ' ';
    if (!blank && !inField) ++fields;
    inField = !blank;
  }
  return fields;
}

// One row of blank-separated numbers, each field read as a table field is (under the
// decimal comma ',' reads as '.'). False when a field is missing or holds no number.
bool ReadRow(std::string_view line, std::span<float> row) {
  std::string copy;
  if (GetDecimalComma()) {
    copy.assign(line);
    std::replace(copy.begin(), copy.end(), ',', '.');
    line = copy;
  }
  size_t scan = 0, start = 0, end = 0;
  for (float& value : row) {
    if (!NextField(line, ' ', scan, start, end)) return false;
    const std::string_view field = TrimLineEnd(line.substr(start, end - start));
    if (field.empty() || !ParseFieldNumber(field, value)) return false;
  }
  return true;
}

}  // namespace

TLPTposl::TLPTposl(int n, int dimension, std::span<const float> minVal, std::span<const float> maxVal) {
  Allocate(n, dimension);
  for (int j = 0; j < dimension_; ++j) {
    if (static_cast<size_t>(j) < minVal.size()) minVal_[j] = minVal[j];
    if (static_cast<size_t>(j) < maxVal.size()) maxVal_[j] = maxVal[j];
  }
}

TLPTposl::TLPTposl(const std::string& fileName) {
  platform::FilePtr file = platform::OpenFile(fileName, "r");
  if (!file) throw std::runtime_error(" Error File not found ");
  if (ReadBounds(file.get()) != 0) throw std::runtime_error(" Error in reading file");
}

TLPTposl::TLPTposl(std::FILE* file) {
  if (ReadBounds(file) != 0) throw std::runtime_error(" Error in reading file");
}

void TLPTposl::Allocate(int n, int dimension) {
  n_ = n > 0 ? n : 0;
  dimension_ = dimension > 0 ? dimension : 0;
  minVal_.assign(static_cast<size_t>(dimension_), 0.0f);
  maxVal_.assign(static_cast<size_t>(dimension_), 0.0f);
  points_.assign(static_cast<size_t>(n_) * static_cast<size_t>(dimension_), 0.0f);
}

int TLPTposl::ReadBounds(std::FILE* file) {
  if (!file) return -1;
  const int code = [&]() -> int {
    std::string line;
    // An empty file gives no point set at all: that is an error like any unreadable header.
    if (!platform::ReadLine(file, line)) return -2;
    const char* p = line.c_str();
    long long n = 0, dimension = 0;
    if (!ReadInt(p, n) || !ReadInt(p, dimension)) return -2;
    // Points are numbered from 1 (GetScaled(i) is point i + 1), coordinates up to the
    // table's: a larger set could not be generated.
    if (n < 1 || n > kMaxPointNumber - 1) return -3;
    if (dimension < 1 || dimension > kMaxDimension) return -4;
    Allocate(static_cast<int>(n), static_cast<int>(dimension));
    for (int j = 0; j < dimension_; ++j) {
      if (!platform::ReadLine(file, line)) return -5;
      const char* q = line.c_str();
      if (!ReadFloat(q, minVal_[j]) || !ReadFloat(q, maxVal_[j])) return -6;
    }
    return 0;
  }();
  if (code != 0) Allocate(0, 0);
  return code;
}

double TLPTposl::LPTau(int i, int j) {
  if (i < 1 || i > kMaxPointNumber || j < 1 || j > kMaxDimension) return 0.0;
  // Each direction number m/2^l is held as a 16-bit fraction m << (16 - l), so the
  // exclusive-or below is exact and the result is a multiple of 2^-16.
  const auto& m = kLpTauNumerators[static_cast<size_t>(j)];
  uint32_t x = 0;
  for (int l = 1; l <= kLpTauBits; ++l) {
    if ((static_cast<uint32_t>(i) >> (l - 1)) & 1u) x ^= static_cast<uint32_t>(m[static_cast<size_t>(l)]) << (kLpTauBits - l);
  }
  return static_cast<double>(x) / static_cast<double>(1u << kLpTauBits);
}

float TLPTposl::GetScaled(int i, int j) const {
  if (j < 0 || j >= dimension_) return 0.0f;
  return minVal_[j] + (maxVal_[j] - minVal_[j]) * static_cast<float>(LPTau(i + 1, j + 1));
}

void TLPTposl::Generate() {
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < dimension_; ++j) points_[static_cast<size_t>(i) * dimension_ + j] = GetScaled(i, j);
  }
}

float TLPTposl::GetPoint(int i, int j) const {
  if (i < 0 || i >= n_ || j < 0 || j >= dimension_) return 0.0f;
  return points_[static_cast<size_t>(i) * dimension_ + j];
}

void TLPTposl::SwapPoints(int a, int b) {
  if (a < 0 || a >= n_ || b < 0 || b >= n_ || a == b) return;
  for (int j = 0; j < dimension_; ++j) {
    std::swap(points_[static_cast<size_t>(a) * dimension_ + j], points_[static_cast<size_t>(b) * dimension_ + j]);
  }
}

int TLPTposl::ReadPoints(const std::string& fileName) {
  if (points_.empty()) return -2;
  platform::FilePtr file = platform::OpenFile(fileName, "r");
  if (!file) return -1;
  return ReadPoints(file.get());
}

int TLPTposl::ReadPoints(std::FILE* file) {
  if (points_.empty()) return -2;
  if (!file) return -1;
  // Read into a copy so that a broken file leaves the held points as they were.
  std::vector<float> read(points_.size());
  std::string line;
  for (int i = 0; i < n_; ++i) {
    if (!platform::ReadLine(file, line)) return -3;
    const std::span<float> row(read.data() + static_cast<size_t>(i) * dimension_, static_cast<size_t>(dimension_));
    if (CountFields(line) != dimension_ || !ReadRow(line, row)) return -4;
  }
  points_ = std::move(read);
  return 0;
}

int TLPTposl::WritePoints(const std::string& fileName) const {
  if (points_.empty()) return -2;
  platform::FilePtr file = platform::OpenFile(fileName, "w");
  if (!file) return -1;
  return WritePoints(file.get());
}

int TLPTposl::WritePoints(std::FILE* file) const {
  if (points_.empty()) return -2;
  if (!file) return -1;
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < dimension_; ++j) std::fprintf(file, "%f ", points_[static_cast<size_t>(i) * dimension_ + j]);
    std::fputs("\n", file);
  }
  std::fflush(file);
  return 0;
}

void TLPTposl::SetBounds(int j, float minValue, float maxValue) {
  if (j < 0 || j >= dimension_) return;
  minVal_[j] = minValue;
  maxVal_[j] = maxValue;
}

double TLPTposl::Pow2(int k) { return std::ldexp(1.0, k); }

double TLPTposl::FracPart(double x) {
  double whole = 0.0;
  return std::modf(x, &whole);
}

}  // namespace common
