/*
 * Keeps an element's names, where empty text never replaces a name. Finds the first element in a
 * list whose full or short name matches, skipping null entries; an empty name matches nothing, so
 * unnamed elements are never found.
 */
#include "common/table/elem.h"

#include <utility>

#include "platform/names.h"

namespace common {

TElem::TElem(std::string_view fullName, std::string_view shortName)
    : name_(fullName), shortName_(shortName) {}

void TElem::SetName(std::string_view name) {
  if (!name.empty()) name_.assign(name);
}

void TElem::SetShortName(std::string_view name) {
  if (!name.empty()) shortName_.assign(name);
}

void TElem::MoveNames(std::string&& fullName, std::string&& shortName) {
  if (!fullName.empty()) name_ = std::move(fullName);
  if (!shortName.empty()) shortName_ = std::move(shortName);
}

namespace {

template <class NameOf>
int FindFirst(ElemListView list, std::string_view name, NameOf nameOf) {
  if (name.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const TElem* e = list[i];
    if (e && platform::NamesEqual(nameOf(*e), name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int FindByShortName(ElemListView list, std::string_view name) {
  // The explicit reference return type stops the lambda from returning each name by value, which
  // would copy a string per element.
  return FindFirst(list, name, [](const TElem& e) -> const std::string& { return e.GetShortName(); });
}

int FindByName(ElemListView list, std::string_view name) {
  return FindFirst(list, name, [](const TElem& e) -> const std::string& { return e.GetName(); });
}

}  // namespace common
