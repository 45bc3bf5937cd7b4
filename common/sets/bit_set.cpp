/*
 * Stores membership of elements 0..n-1 in the byte array bits_, of which only the first size_
 * bytes are used. The highest elements sit in bits_[0], as Last and the TopMask masking read it,
 * and bits above n in that byte are kept zero so Count, IsEmpty and == stay exact. Constructors
 * throw on a bad n or bad indices, while the mutators return false. The binary operators pair sets
 * by byte size, except & and ^, which align bytes by the elements they hold.
 */
#include "common/sets/bit_set.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "common/text/sprintf.h"

namespace common {
namespace {

// Rounds up to whole bytes: n=9 gives 2 and n=8 gives 1, while n=0 also gives 1 because the
// division truncates toward zero.
int ByteSize(int n) { return (n - 1) / 8 + 1; }

}  // namespace

void TMyBitSet::CheckN(int n) const {
  if (n > kMaxElements) throw std::length_error(kTooLong);
  if (n < 0) throw std::invalid_argument(kNegativeN);
}

TMyBitSet::TMyBitSet() = default;

TMyBitSet::TMyBitSet(int n) {
  CheckN(n);
  n_ = n;
  size_ = ByteSize(n);
}

template <typename T>
void TMyBitSet::AddIndices(std::span<const T> indices, bool oneBased) {
  if (indices.size() > static_cast<size_t>(n_)) throw std::invalid_argument(kTooManyIndices);
  for (T index : indices) {
    const int k = static_cast<int>(index) - (oneBased ? 1 : 0);
    if (!Add(k)) throw std::out_of_range(kBadIndex);
  }
}

TMyBitSet::TMyBitSet(int n, std::span<const uint8_t> indices, bool oneBased) : TMyBitSet(n) {
  AddIndices(indices, oneBased);
}

TMyBitSet::TMyBitSet(int n, std::span<const int16_t> indices, bool oneBased) : TMyBitSet(n) {
  AddIndices(indices, oneBased);
}

TMyBitSet::TMyBitSet(int n, std::span<const int32_t> indices, bool oneBased) : TMyBitSet(n) {
  AddIndices(indices, oneBased);
}

// Element i of from becomes element map[i]; elements of from beyond map.size() are dropped, and
// several may land on the same element.
TMyBitSet::TMyBitSet(const TMyBitSet& from, int n, std::span<const uint8_t> map) : TMyBitSet(n) {
  const int limit = std::min(from.n_, static_cast<int>(map.size()));
  for (int i = 0; i < limit; ++i) {
    if (from.Has(i)) Add(map[i]);  // Add leaves out values outside 0 .. n-1
  }
}

TMyBitSet TMyBitSet::FromMask(uint32_t mask) {
  TMyBitSet set(32);
  for (int i = 0; i < 32; ++i) {
    if (mask & (uint32_t{1} << i)) set.Add(i);
  }
  return set;
}

uint8_t TMyBitSet::Byte(int position) const {
  return position >= 0 && position < size_ ? bits_[position] : 0;
}

// Marks which bits of bits_[0] hold real elements: n=10 gives rest 2 and mask 0x03, n=16 gives
// 0xFF, and n=0 gives 0.
uint8_t TMyBitSet::TopMask() const {
  if (n_ == 0) return 0;
  const int rest = n_ % 8;
  return rest == 0 ? 0xFF : static_cast<uint8_t>((1u << rest) - 1);
}

// A refused n leaves the set unchanged; an accepted one empties it.
bool TMyBitSet::SetN(int n) {
  if (n < 0 || n > kMaxElements) return false;
  n_ = n;
  size_ = ByteSize(n);
  Clear();
  return true;
}

// Clears the whole storage, not only the first size_ bytes.
void TMyBitSet::Clear() { bits_.fill(0); }

bool TMyBitSet::Has(int k) const {
  if (k < 0 || k >= n_) return false;
  return (bits_[BytePos(k)] >> (k % 8)) & 1;
}

bool TMyBitSet::Add(int k) {
  if (k < 0 || k >= n_) return false;
  bits_[BytePos(k)] |= static_cast<uint8_t>(1u << (k % 8));
  return true;
}

bool TMyBitSet::Remove(int k) {
  if (k < 0 || k >= n_) return false;
  bits_[BytePos(k)] &= static_cast<uint8_t>(~(1u << (k % 8)));
  return true;
}

// Stops at the first value outside 0..n-1 and returns its index; values before it stay added.
TMyBitSet::MasResult TMyBitSet::AddMas(std::span<const int32_t> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (!Add(values[i])) return {false, static_cast<int>(i)};
  }
  return {true, static_cast<int>(values.size())};
}

TMyBitSet::MasResult TMyBitSet::RemoveMas(std::span<const int32_t> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (!Remove(values[i])) return {false, static_cast<int>(i)};
  }
  return {true, static_cast<int>(values.size())};
}

int TMyBitSet::Count() const {
  int count = 0;
  for (int i = 0; i < size_; ++i) count += std::popcount(bits_[i]);
  return count;
}

bool TMyBitSet::IsEmpty() const {
  for (int i = 0; i < size_; ++i) {
    if (bits_[i] != 0) return false;
  }
  return true;
}

// Scans from bits_[0], which holds the highest elements; n=10 with bits_[0]=0b10 gives (2-1-0)*8 +
// 2 - 1 = 9. Returns -1 when empty.
int TMyBitSet::Last() const {
  for (int pos = 0; pos < size_; ++pos) {
    if (bits_[pos] != 0) return (size_ - 1 - pos) * 8 + std::bit_width(bits_[pos]) - 1;
  }
  return -1;
}

void TMyBitSet::Invert() {
  for (int i = 0; i < size_; ++i) bits_[i] = static_cast<uint8_t>(~bits_[i]);
  // Masking keeps elements at or above n absent: at n=10 an inverted zero byte 0xFF becomes 0x03.
  bits_[0] &= TopMask();
}

TMyBitSet TMyBitSet::operator~() const {
  TMyBitSet result(*this);
  result.Invert();
  return result;
}

// Only the byte sizes must match, so other may hold bits above this set's n; the mask drops them.
// On false nothing changes.
bool TMyBitSet::operator|=(const TMyBitSet& other) {
  if (size_ != other.size_) return false;
  for (int i = 0; i < size_; ++i) bits_[i] |= other.bits_[i];
  bits_[0] &= TopMask();
  return true;
}

// Removal only clears bits, so no masking is needed.
bool TMyBitSet::operator-=(const TMyBitSet& other) {
  if (size_ != other.size_) return false;
  for (int i = 0; i < size_; ++i) bits_[i] &= static_cast<uint8_t>(~other.bits_[i]);
  return true;
}

// Bytes are paired by the elements they hold (byte k / 8 of each set), not by position,
// so sets of different byte sizes combine element by element.
TMyBitSet& TMyBitSet::operator&=(const TMyBitSet& other) {
  for (int e = 0; e < size_; ++e) {
    const uint8_t theirs = e < other.size_ ? other.bits_[other.size_ - 1 - e] : 0;
    bits_[size_ - 1 - e] &= theirs;
  }
  return *this;
}

TMyBitSet& TMyBitSet::operator^=(const TMyBitSet& other) {
  for (int e = 0; e < size_; ++e) {
    const uint8_t theirs = e < other.size_ ? other.bits_[other.size_ - 1 - e] : 0;
    bits_[size_ - 1 - e] ^= theirs;
  }
  bits_[0] &= TopMask();
  return *this;
}

// Compares byte size and bytes but not n: n=9 and n=10 sets with the same members are equal.
bool TMyBitSet::operator==(const TMyBitSet& other) const {
  if (size_ != other.size_) return false;
  for (int i = 0; i < size_; ++i) {
    if (bits_[i] != other.bits_[i]) return false;
  }
  return true;
}

// Needs equal n, unlike Includes, which needs only equal byte size.
bool TMyBitSet::IsSubsetOf(const TMyBitSet& other) const {
  if (n_ != other.n_) return false;
  for (int i = 0; i < size_; ++i) {
    if (bits_[i] & ~other.bits_[i]) return false;
  }
  return true;
}

bool TMyBitSet::Includes(const TMyBitSet& other) const {
  if (size_ != other.size_) return false;
  for (int i = 0; i < size_; ++i) {
    if (other.bits_[i] & ~bits_[i]) return false;
  }
  return true;
}

bool TMyBitSet::Intersects(const TMyBitSet& other) const {
  if (n_ != other.n_) return false;
  for (int i = 0; i < size_; ++i) {
    if (bits_[i] & other.bits_[i]) return true;
  }
  return false;
}

// Builds a temporary set of the same n, so it throws as that constructor does on a bad index.
bool TMyBitSet::IntersectsMas(std::span<const uint8_t> indices) const {
  return Intersects(TMyBitSet(n_, indices));
}

bool TMyBitSet::IntersectsMas(std::span<const int32_t> indices) const {
  return Intersects(TMyBitSet(n_, indices));
}

bool TMyBitSet::HasAll(std::span<const uint8_t> values) const {
  for (uint8_t v : values) {
    if (!Has(v)) return false;
  }
  return true;
}

// firstMissing, when given, receives the first value that is not a member.
bool TMyBitSet::HasAll(std::span<const int32_t> values, int* firstMissing) const {
  for (int32_t v : values) {
    if (!Has(v)) {
      if (firstMissing) *firstMissing = v;
      return false;
    }
  }
  return true;
}

std::vector<int> TMyBitSet::ToArray() const {
  std::vector<int> members;
  members.reserve(Count());
  for (int k = 0; k < n_; ++k) {
    if (Has(k)) members.push_back(k);
  }
  return members;
}

// Returns -1 and writes nothing when out is too small; members are written in ascending order.
template <typename T>
int TMyBitSet::CopyMembers(std::span<T> out) const {
  const int count = Count();
  if (static_cast<size_t>(count) > out.size()) return -1;
  int at = 0;
  for (int k = 0; k < n_; ++k) {
    if (Has(k)) out[at++] = static_cast<T>(k);
  }
  return count;
}

int TMyBitSet::ToArray(std::span<uint8_t> out) const { return CopyMembers(out); }
int TMyBitSet::ToArray(std::span<int16_t> out) const { return CopyMembers(out); }
int TMyBitSet::ToArray(std::span<int32_t> out) const { return CopyMembers(out); }

int TMyBitSet::ToArray(std::span<uint8_t> out, std::FILE* trace) const {
  const int result = CopyMembers(out);
  if (trace) {
    std::fprintf(trace, " sz= %d \n", static_cast<int>(out.size()));
    std::fflush(trace);
    for (int k = 0; k < n_; ++k) {
      std::fprintf(trace, " item = %d Has = %d \n", k, Has(k) ? 1 : 0);
      std::fflush(trace);
    }
    std::fprintf(trace, " ct= %d \n", result);
    std::fflush(trace);
  }
  return result;
}

// Members are shown one-based. A nonzero level adds counts and a bit string first, with addresses
// from level 2 up; the title replaces "Set=" only at level 0.
std::string TMyBitSet::Format(std::string_view title, int level, bool eol) const {
  std::string text;
  if (level != 0) {
    if (level >= 2) {
      AppendSprintf(text, "Bits=%p N=%p size=%p ", static_cast<const void*>(bits_.data()),
                    static_cast<const void*>(&n_), static_cast<const void*>(&size_));
    }
    AppendSprintf(text, "N=%d Size=%d Number of elements=%d\n Bit = ", n_, size_, Count());
    for (int k = 0; k < n_; ++k) text += Has(k) ? '1' : '0';
    text += '\n';
  }
  if (level != 0 || title.empty()) {
    text += "Set=";
  } else {
    text.append(title);
    text += '\n';
  }
  for (int k = 0; k < n_; ++k) {
    if (Has(k)) AppendSprintf(text, "%d ", k + 1);
  }
  if (eol) text += '\n';
  return text;
}

void TMyBitSet::Print(std::FILE* file, std::string_view title, int level, bool eol) const {
  if (!file) return;
  const std::string text = Format(title, level, eol);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}

void TMyBitSet::PrintTitled(std::FILE* file, std::string_view title, int level, bool eol) const {
  if (!file) return;
  // Print shows the title itself only at level 0, so it is written here for the other levels.
  if (!title.empty() && level != 0) {
    std::fwrite(title.data(), 1, title.size(), file);
    std::fputc('\n', file);
  }
  Print(file, title, level, eol);
}


}  // namespace common
