#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Base of every named element: its index in its table, its full name and the short name
// by which other tables refer to it. An empty name stands for "no name".
class TElem {
 public:
  TElem() = default;
  TElem(std::string_view fullName, std::string_view shortName);

  // Replace a name by a copy; an empty text keeps the old name.
  void SetName(std::string_view name);
  void SetShortName(std::string_view name);
  // The same for both names, taking them over instead of copying (table imports).
  void MoveNames(std::string&& fullName, std::string&& shortName);

  const std::string& GetName() const { return name_; }
  const std::string& GetShortName() const { return shortName_; }
  int32_t GetNum() const { return num_; }
  void SetNum(int32_t num) { num_ = num; }

 private:
  int32_t num_ = 0;
  std::string name_;
  std::string shortName_;
};

// A read-only view of an element list held as a vector of (smart or raw) pointers to a class
// derived from TElem, optionally restricted to its first `count` entries. Null entries are
// allowed and are skipped by the look-ups.
class ElemListView {
 public:
  ElemListView() = default;
  template <class Ptr>
  ElemListView(const std::vector<Ptr>& list)  // NOLINT(google-explicit-constructor): a view
      : data_(list.data()), size_(list.size()), get_(&Get<Ptr>) {}
  template <class Ptr>
  ElemListView(const std::vector<Ptr>& list, size_t count)
      : data_(list.data()), size_(count < list.size() ? count : list.size()), get_(&Get<Ptr>) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TElem* operator[](size_t i) const { return get_(data_, i); }
  ElemListView First(size_t count) const {
    ElemListView v = *this;
    if (count < v.size_) v.size_ = count;
    return v;
  }

 private:
  template <class Ptr>
  static const TElem* Get(const void* data, size_t i) {
    const Ptr& p = static_cast<const Ptr*>(data)[i];
    return p ? static_cast<const TElem*>(&*p) : nullptr;
  }

  const void* data_ = nullptr;
  size_t size_ = 0;
  const TElem* (*get_)(const void*, size_t) = nullptr;
};

// Position of the first element whose short (full) name equals the name (same length and
// bytes); -1 when none or when the name is empty.
int FindByShortName(ElemListView list, std::string_view name);
int FindByName(ElemListView list, std::string_view name);

}  // namespace common
