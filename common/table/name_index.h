#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// Hash index from a name to the first position that bears it. Look-ups that run per row
// (duplicate checks, references by short name) use it instead of a linear scan; it keeps
// the first-match rule of the linear look-ups.
//
// The index refers to the names, it does not copy them: each name added must stay in
// place, unchanged, for as long as the index is used (element names do).
//
// One flat table (open addressing, linear probing, a power-of-two number of slots kept at
// most 70% full), so a look-up touches one or two neighbouring slots and the whole index
// is a single allocation.
class NameIndex {
 public:
  NameIndex() = default;
  NameIndex(const NameIndex&) = default;
  NameIndex& operator=(const NameIndex&) = default;
  // A moved-from index is empty.
  NameIndex(NameIndex&& other) noexcept
      : slots_(std::move(other.slots_)), count_(std::exchange(other.count_, 0)) {}
  NameIndex& operator=(NameIndex&& other) noexcept {
    slots_ = std::move(other.slots_);
    count_ = std::exchange(other.count_, 0);
    return *this;
  }

  // Records the position unless the name is already present (the first one stays).
  void Add(std::string_view name, int position) { FindOrAdd(name, position); }
  // The position already recorded for the name, or -1 after recording `position` for it.
  int FindOrAdd(std::string_view name, int position);
  // The position recorded for the name, or -1.
  int Find(std::string_view name) const;
  // Forgets every name; the table keeps its size for the next names.
  void Clear();
  size_t size() const { return count_; }
  // Room for `count` names without growing.
  void Reserve(size_t count);

 private:
  struct Slot {
    const char* data = nullptr;  // null: the slot is free
    size_t size = 0;
    uint32_t hash = 0;
    int position = 0;
  };

  static uint64_t HashBytes(std::string_view name);
  // Index of the slot holding the name, or of the free slot where it would go.
  size_t Probe(std::string_view name, uint32_t hash) const;
  void Rehash(size_t slotCount);

  std::vector<Slot> slots_;  // empty, or a power of two in size
  size_t count_ = 0;
};

}  // namespace common
