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
// Two flat arrays: the entries (name, length, position) in the order they were added, and
// a table of 8-byte slots (hash tag, entry number) with open addressing, linear probing and
// a power-of-two number of slots kept at most 4/5 full. A probe compares tags within one or
// two cache lines and reads an entry only when its tag matches; 3,000 names take 80 KB.
class NameIndex {
 public:
  NameIndex() = default;
  NameIndex(const NameIndex&) = default;
  NameIndex& operator=(const NameIndex&) = default;
  // A moved-from index is empty.
  NameIndex(NameIndex&& other) noexcept
      : slots_(std::exchange(other.slots_, {})), entries_(std::exchange(other.entries_, {})) {}
  NameIndex& operator=(NameIndex&& other) noexcept {
    slots_ = std::exchange(other.slots_, {});
    entries_ = std::exchange(other.entries_, {});
    return *this;
  }

  // Records the position unless the name is already present (the first one stays).
  void Add(std::string_view name, int position) { FindOrAdd(name, position); }
  // The position already recorded for the name, or -1 after recording `position` for it.
  int FindOrAdd(std::string_view name, int position);
  // The position recorded for the name, or -1.
  int Find(std::string_view name) const;
  // Forgets every name; both arrays keep their size for the next names.
  void Clear();
  size_t size() const { return entries_.size(); }
  // Room for `count` names without growing.
  void Reserve(size_t count);

  // The hash of the bytes; its low 32 bits are a name's tag, and the tag's low bits its
  // first slot.
  static uint64_t Hash(std::string_view name);

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t entry = 0;  // entry number + 1; 0: the slot is free
  };
  struct Entry {
    const char* data;
    uint32_t size;  // a name of 4 GiB or more is never found
    int32_t position;
  };

  // Index of the slot holding the name, or of the free slot where it would go.
  size_t Probe(std::string_view name, uint32_t tag) const;
  void Rehash(size_t slotCount);

  std::vector<Slot> slots_;  // empty, or a power of two in size
  std::vector<Entry> entries_;
};

}  // namespace common
