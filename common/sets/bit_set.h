#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A fixed set of the small integers 0 .. N-1 (N at most 256), copied by value, no heap.
//
// Byte layout (kept because set bytes are combined position by position): element k is
// the bit 1 << (k % 8) of byte Size() - 1 - k / 8, so element 0 lives in the last byte in
// use and the highest elements in byte 0. Bits of elements N and above are always zero.
//
// Constructors refuse bad input with standard exceptions:
//   std::length_error("Too long string")  N above kMaxElements
//   std::invalid_argument("m > n")        an index array longer than N
//   std::out_of_range(" Error in mas")    an index outside 0 .. N-1
//   std::invalid_argument(kNegativeN)     a negative N
// Callers that build a set from input check the count against kMaxElements first.
class TMyBitSet {
 public:
  static constexpr int kMaxElements = 256;
  static constexpr int kMaxBytes = kMaxElements / 8;
  static constexpr const char* kTooLong = "Too long string";
  static constexpr const char* kTooManyIndices = "m > n";
  static constexpr const char* kBadIndex = " Error in mas";
  static constexpr const char* kNegativeN = "Negative number of elements";

  // Result of AddMas / RemoveMas: ok false at the first value outside 0 .. N-1, with its
  // position (the values before it are done); otherwise ok and the array length.
  struct MasResult {
    bool ok;
    int position;
  };

  TMyBitSet();  // empty, 256 elements
  explicit TMyBitSet(int n);
  // Adds every index (minus one when oneBased).
  TMyBitSet(int n, std::span<const uint8_t> indices, bool oneBased = false);
  TMyBitSet(int n, std::span<const int16_t> indices, bool oneBased = false);
  TMyBitSet(int n, std::span<const int32_t> indices, bool oneBased = false);
  // Set of n elements holding map[i] for every member i of `from` below map.size();
  // mapped values outside 0 .. n-1 are left out.
  TMyBitSet(const TMyBitSet& from, int n, std::span<const uint8_t> map);
  // N = 32: element i for every set bit i of the mask.
  static TMyBitSet FromMask(uint32_t mask);

  int N() const { return n_; }
  int Size() const { return size_; }  // bytes in use: (N - 1) / 8 + 1
  uint8_t Byte(int position) const;  // raw byte; 0 outside 0 .. Size()-1

  // New N (0 .. 256) and byte size. The set is cleared: with a new byte size every
  // element would sit at another position. False (unchanged) for N out of range.
  bool SetN(int n);
  void Clear();

  bool Has(int k) const;  // false outside 0 .. N-1
  bool Add(int k);        // false (unchanged) outside 0 .. N-1
  bool Remove(int k);
  MasResult AddMas(std::span<const int32_t> values);
  MasResult RemoveMas(std::span<const int32_t> values);

  int Count() const;
  bool IsEmpty() const;
  int Last() const;  // largest member, -1 when empty

  TMyBitSet operator~() const;  // the elements below N that are not members
  void Invert();

  // Union and difference need equal byte sizes: false and unchanged otherwise.
  // Members of `other` at N and above are not taken over.
  bool operator|=(const TMyBitSet& other);
  bool operator-=(const TMyBitSet& other);
  // Intersection and symmetric difference element by element, whatever the sizes;
  // the result keeps this set's N.
  TMyBitSet& operator&=(const TMyBitSet& other);
  TMyBitSet& operator^=(const TMyBitSet& other);
  friend TMyBitSet operator&(TMyBitSet left, const TMyBitSet& right) { return left &= right; }
  // On a size mismatch the result is the left set.
  friend TMyBitSet operator|(TMyBitSet left, const TMyBitSet& right) {
    left |= right;
    return left;
  }

  // Equal byte sizes and equal bytes (N itself is not compared).
  bool operator==(const TMyBitSet& other) const;

  bool IsSubsetOf(const TMyBitSet& other) const;  // equal N, every member in other
  // Every member of other is a member of this set; false on a byte-size mismatch.
  bool Includes(const TMyBitSet& other) const;
  bool Intersects(const TMyBitSet& other) const;  // equal N and a common member
  // A set of N built from the indices (throws as the constructor does) meets this one.
  bool IntersectsMas(std::span<const uint8_t> indices) const;
  bool IntersectsMas(std::span<const int32_t> indices) const;
  bool HasAll(std::span<const uint8_t> values) const;
  // firstMissing, when given, receives the first value that is not a member.
  bool HasAll(std::span<const int32_t> values, int* firstMissing = nullptr) const;

  std::vector<int> ToArray() const;  // members in increasing order
  // Members in increasing order into `out`; the member count, or -1 when out is too small.
  int ToArray(std::span<uint8_t> out) const;
  int ToArray(std::span<int16_t> out) const;
  int ToArray(std::span<int32_t> out) const;
  // The same, tracing to `trace` (when not null): " sz= %d \n" with the capacity,
  // " item = %d Has = %d \n" for each element 0 .. N-1 and " ct= %d \n" with the count.
  int ToArray(std::span<uint8_t> out, std::FILE* trace) const;

  // The text of Print: at a level != 0 first the header ("Bits=%p N=%p size=%p " too at
  // level 2 and above), "N=%d Size=%d Number of elements=%d\n Bit = ", one digit per
  // element and "\n"; then "Set=" (or, at level 0 with a title, "%s\n" with the title);
  // then each member k as "%d " of k + 1; then "\n" when eol. An empty title is none.
  std::string Format(std::string_view title, int level, bool eol) const;
  void Print(std::FILE* file, std::string_view title, int level, bool eol) const;
  // First the title line "%s\n" when a title is given and the level is not 0.
  void PrintTitled(std::FILE* file, std::string_view title, int level, bool eol) const;

 private:
  int BytePos(int k) const { return size_ - 1 - k / 8; }
  uint8_t TopMask() const;  // valid bits of byte 0
  void CheckN(int n) const;
  template <typename T>
  void AddIndices(std::span<const T> indices, bool oneBased);
  template <typename T>
  int CopyMembers(std::span<T> out) const;

  std::array<uint8_t, kMaxBytes> bits_{};
  int n_ = kMaxElements;
  int size_ = kMaxBytes;
};

}  // namespace common
