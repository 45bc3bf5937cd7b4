#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace common {

// Hash index from a name to the first position that bears it. Look-ups that run per row
// (duplicate checks, references by short name) use it instead of a linear scan; it keeps
// the first-match rule of the linear look-ups.
class NameIndex {
 public:
  // Records the position unless the name is already present (the first one stays).
  void Add(std::string_view name, int position);
  int Find(std::string_view name) const;  // -1 when absent
  void Clear() { positions_.clear(); }
  size_t size() const { return positions_.size(); }
  void Reserve(size_t count) { positions_.reserve(count); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> positions_;
};

}  // namespace common
