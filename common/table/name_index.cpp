/*
 * Maps a name to the first position recorded for it. Hash mixes the bytes into 64 bits, and Probe
 * walks the slots from the tag's slot. FindOrAdd grows the table before probing, so the slot it
 * gets stays valid. Entries keep their order and numbers through Rehash, which moves only slots.
 */
#include "common/table/name_index.h"

#include <algorithm>
#include <cstring>

namespace common {
namespace {

// The slot table grows before it is more than 4/5 full.
constexpr size_t kLoadNumerator = 4;
constexpr size_t kLoadDenominator = 5;
constexpr size_t kMinSlots = 16;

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
uint64_t NameIndex::Hash(std::string_view name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const size_t n = name.size();
  uint64_t seed = kMix0 ^ Fold(n ^ kMix1, kMix2);
  uint64_t a = 0, b = 0;
  if (n <= 16) {
    if (n >= 4) {
      const size_t step = (n >> 3) << 2;  // 0 below 8 bytes, else 4
      // For 12 bytes, a holds bytes 0-3 and 4-7, and b holds bytes 8-11 and 4-7, so every byte is
      // read.
      a = (Load32(p) << 32) | Load32(p + step);
      b = (Load32(p + n - 4) << 32) | Load32(p + n - 4 - step);
    } else if (n > 0) {
      // For one to three bytes, uses the first, middle and last byte, so a one-byte name uses its
      // byte three times.
      a = (static_cast<uint64_t>(p[0]) << 16) | (static_cast<uint64_t>(p[n >> 1]) << 8) | p[n - 1];
    }
  } else {
    size_t left = n;
    while (left > 16) {
      seed = Fold(Load64(p) ^ kMix1, Load64(p + 8) ^ seed);
      p += 16;
      left -= 16;
    }
    // Loads the last 16 bytes of the name, re-reading mixed bytes when fewer than 16 remain; since
    // n > 16, both loads stay inside the name.
    a = Load64(p + left - 16);
    b = Load64(p + left - 8);
  }
  return Fold(kMix1 ^ n, Fold(a ^ kMix1, b ^ seed));
}

size_t NameIndex::Probe(std::string_view name, uint32_t tag) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = tag & mask;; i = (i + 1) & mask) {
    const Slot slot = slots_[i];
    if (slot.entry == 0) return i;
    if (slot.tag != tag) continue;
    const Entry& entry = entries_[slot.entry - 1];
    if (entry.size == name.size() &&
        (name.empty() || std::memcmp(entry.data, name.data(), name.size()) == 0)) {
      return i;
    }
  }
}

int NameIndex::Find(std::string_view name) const {
  if (entries_.empty()) return -1;
  const Slot slot = slots_[Probe(name, static_cast<uint32_t>(Hash(name)))];
  return slot.entry ? entries_[slot.entry - 1].position : -1;
}

int NameIndex::FindOrAdd(std::string_view name, int position) {
  const size_t count = entries_.size() + 1;
  // Grows before probing, since a slot found first would belong to the old table. With 16 slots,
  // the 13th name triggers this, because 13 * 5 > 16 * 4.
  if (count * kLoadDenominator > slots_.size() * kLoadNumerator) Rehash(SlotsFor(count));
  const auto tag = static_cast<uint32_t>(Hash(name));
  Slot& slot = slots_[Probe(name, tag)];
  if (slot.entry) return entries_[slot.entry - 1].position;
  entries_.push_back(Entry{name.data(), static_cast<uint32_t>(name.size()), position});
  // The entry number is the new size, its index plus one, because 0 marks a free slot.
  slot = Slot{tag, static_cast<uint32_t>(entries_.size())};
  return -1;
}

void NameIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  entries_.clear();
}

void NameIndex::Reserve(size_t count) {
  entries_.reserve(count);
  if (SlotsFor(count) > slots_.size()) Rehash(SlotsFor(count));
}

void NameIndex::Rehash(size_t slotCount) {
  // Entries stay where they are, so only slots are re-placed by their tags, with no name compared.
  std::vector<Slot> old(slotCount);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.entry) continue;
    size_t i = slot.tag & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace common
