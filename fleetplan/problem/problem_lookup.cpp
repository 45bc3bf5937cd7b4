// Look-ups of the elements by name and number.
#include "common/table/station.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

namespace {

// Position of the first element bearing the name (full or short); -1 when none.
template <class T>
int Position(const std::vector<std::unique_ptr<T>>& list, std::string_view name, bool fullName) {
  return fullName ? common::FindByName(list, name) : common::FindByShortName(list, name);
}

// Returns the element that Position finds, or nullptr when Position reports none; the pointer
// stays owned by the list's unique_ptr, so it is valid only while the list keeps that element.
template <class T>
T* Element(const std::vector<std::unique_ptr<T>>& list, std::string_view name, bool fullName) {
  const int pos = Position(list, name, fullName);
  // The negative case is handled before the cast to size_t, so -1 never becomes a huge index.
  return pos < 0 ? nullptr : list[static_cast<size_t>(pos)].get();
}

// Linear scan that returns the first non-null element whose own GetNum equals number; this is the
// element's number, not its position, so the result need not be list[number].
template <class T>
T* ByNumber(const std::vector<std::unique_ptr<T>>& list, int number) {
  for (const auto& e : list) {
    // Null entries in the list are skipped rather than dereferenced.
    if (e && e->GetNum() == number) return e.get();
  }
  return nullptr;
}

}  // namespace

// The fullName flag picks the match: true compares full names, false compares short names; the
// ByName and ByShortName wrappers below only fix this flag.
TNodeStation* TProblem::FindNodeStation(std::string_view name, bool fullName) const {
  return Element(nodeStations_, name, fullName);
}
TNodeStation* TProblem::FindNodeStationByName(std::string_view name) const {
  return FindNodeStation(name, true);
}
TNodeStation* TProblem::FindNodeStationByShortName(std::string_view name) const {
  return FindNodeStation(name, false);
}

TRoute* TProblem::FindRoute(std::string_view name, bool fullName) const {
  return Element(routes_, name, fullName);
}
TRoute* TProblem::FindRouteByName(std::string_view name) const { return FindRoute(name, true); }
TRoute* TProblem::FindRouteByShortName(std::string_view name) const {
  return FindRoute(name, false);
}

// Station look-ups search the list that Stations() returns, not a member list of this file.
common::TStation* TProblem::FindStation(std::string_view name, bool fullName) const {
  return Element(Stations(), name, fullName);
}
common::TStation* TProblem::FindStationByName(std::string_view name) const {
  return FindStation(name, true);
}
common::TStation* TProblem::FindStationByShortName(std::string_view name) const {
  return FindStation(name, false);
}
// The Index variants return the position in Stations(), or -1 when no station bears the name,
// instead of a pointer.
int TProblem::FindStationIndex(std::string_view name, bool fullName) const {
  return Position(Stations(), name, fullName);
}
int TProblem::FindStationIndexByName(std::string_view name) const {
  return FindStationIndex(name, true);
}
int TProblem::FindStationIndexByShortName(std::string_view name) const {
  return FindStationIndex(name, false);
}

TBus* TProblem::FindBus(std::string_view name, bool fullName) const {
  return Element(buses_, name, fullName);
}
TBus* TProblem::FindBusByName(std::string_view name) const { return FindBus(name, true); }
TBus* TProblem::FindBusByShortName(std::string_view name) const { return FindBus(name, false); }
int TProblem::FindBusIndex(std::string_view name, bool fullName) const {
  return Position(buses_, name, fullName);
}
int TProblem::FindBusIndexByName(std::string_view name) const { return FindBusIndex(name, true); }
int TProblem::FindBusIndexByShortName(std::string_view name) const {
  return FindBusIndex(name, false);
}

TTransformer* TProblem::FindTransformer(std::string_view name, bool fullName) const {
  return Element(transformers_, name, fullName);
}
TTransformer* TProblem::FindTransformerByName(std::string_view name) const {
  return FindTransformer(name, true);
}
TTransformer* TProblem::FindTransformerByShortName(std::string_view name) const {
  return FindTransformer(name, false);
}

// Number look-ups return nullptr when no element carries the number; with several, the one
// earliest in the list wins.
common::TStation* TProblem::FindStationByNumber(int number) const {
  return ByNumber(Stations(), number);
}
TBus* TProblem::FindBusByNumber(int number) const { return ByNumber(buses_, number); }
TTransformer* TProblem::FindTransformerByNumber(int number) const {
  return ByNumber(transformers_, number);
}
TNodeStation* TProblem::FindNodeStationByNumber(int number) const {
  return ByNumber(nodeStations_, number);
}

}  // namespace fleetplan
