#pragma once
#include <string_view>
#include <unordered_map>

namespace common {

// Hash index from a name to the first position that bears it. Look-ups that run per row
// (duplicate checks, references by short name) use it instead of a linear scan; it keeps
// the first-match rule of the linear look-ups.
//
// The index refers to the names, it does not copy them: each name added must stay in
// place, unchanged, for as long as the index is used (element names do).
class NameIndex {
 public:
  // Records the position unless the name is already present (the first one stays).
  void Add(std::string_view name, int position) { positions_.try_emplace(name, position); }
  // The position already recorded for the name, or -1 after recording `position` for it.
  int FindOrAdd(std::string_view name, int position) {
    auto [it, added] = positions_.try_emplace(name, position);
    return added ? -1 : it->second;
  }
  int Find(std::string_view name) const {
    auto it = positions_.find(name);
    return it == positions_.end() ? -1 : it->second;
  }
  void Clear() { positions_.clear(); }
  size_t size() const { return positions_.size(); }
  void Reserve(size_t count) { positions_.reserve(count); }

 private:
  std::unordered_map<std::string_view, int> positions_;
};

}  // namespace common
