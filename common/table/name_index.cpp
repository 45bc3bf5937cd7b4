#include "common/table/name_index.h"

#include <algorithm>
#include <cstring>

namespace common {
namespace {

// The table grows before it is more than 7/10 full.
constexpr size_t kLoadNumerator = 7;
constexpr size_t kLoadDenominator = 10;
constexpr size_t kMinSlots = 16;

// Stands for the bytes of an empty name, so that a used slot never holds a null pointer.
constexpr char kEmptyName[] = "";

uint64_t Load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint64_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// 64 x 64 -> 128-bit product folded to 64 bits: every input bit reaches every output bit.
uint64_t Fold(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t kMix0 = 0xa0761d6478bd642fULL;
constexpr uint64_t kMix1 = 0xe7037ed1a0b428dbULL;
constexpr uint64_t kMix2 = 0x8ebc6af09c88c6e3ULL;

size_t SlotsFor(size_t count) {
  size_t slots = kMinSlots;
  while (slots * kLoadNumerator < count * kLoadDenominator) slots *= 2;
  return slots;
}

}  // namespace

// Reads the bytes in 16-byte steps; short names in two overlapping loads.
uint64_t NameIndex::HashBytes(std::string_view name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  uint64_t seed = kMix0 ^ Fold(n ^ kMix1, kMix2);
  uint64_t a = 0, b = 0;
  if (n <= 16) {
    if (n >= 4) {
      const size_t step = (n >> 3) << 2;  // 0 below 8 bytes, else 4
      a = (Load32(p) << 32) | Load32(p + step);
      b = (Load32(p + n - 4) << 32) | Load32(p + n - 4 - step);
    } else if (n > 0) {
      a = (static_cast<uint64_t>(p[0]) << 16) | (static_cast<uint64_t>(p[n >> 1]) << 8) | p[n - 1];
    }
  } else {
    size_t left = n;
    while (left > 16) {
      seed = Fold(Load64(p) ^ kMix1, Load64(p + 8) ^ seed);
      p += 16;
      left -= 16;
    }
    a = Load64(p + left - 16);
    b = Load64(p + left - 8);
  }
  return Fold(kMix1 ^ n, Fold(a ^ kMix1, b ^ seed));
}

size_t NameIndex::Probe(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.data) return i;
    if (slot.hash == hash && slot.size == name.size() &&
        (name.empty() || std::memcmp(slot.data, name.data(), name.size()) == 0)) {
      return i;
    }
  }
}

int NameIndex::Find(std::string_view name) const {
  if (count_ == 0) return -1;
  const Slot& slot = slots_[Probe(name, static_cast<uint32_t>(HashBytes(name)))];
  return slot.data ? slot.position : -1;
}

int NameIndex::FindOrAdd(std::string_view name, int position) {
  if ((count_ + 1) * kLoadDenominator > slots_.size() * kLoadNumerator) Rehash(SlotsFor(count_ + 1));
  const auto hash = static_cast<uint32_t>(HashBytes(name));
  Slot& slot = slots_[Probe(name, hash)];
  if (slot.data) return slot.position;
  slot = Slot{name.empty() ? kEmptyName : name.data(), name.size(), hash, position};
  ++count_;
  return -1;
}

void NameIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

void NameIndex::Reserve(size_t count) {
  if (SlotsFor(count) > slots_.size()) Rehash(SlotsFor(count));
}

void NameIndex::Rehash(size_t slotCount) {
  std::vector<Slot> old(slotCount);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.data) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].data) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace common
