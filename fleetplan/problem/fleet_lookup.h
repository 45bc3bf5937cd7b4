/*
 * Thin inline wrappers that forward to `FindElem`, `FindElemIndex` and `FindElemByNumber` over the
 * problem's node stations, routes, station types, e-bus types and transformers. Each
 * `ByName`/`ByShortName` pair only fixes the `fullName` flag. Index look-ups are offered for
 * station and e-bus types only. Look-ups by number cover stations, e-buses, transformers and node
 * stations, but not routes.
 */
#pragma once
#include <string_view>

#include "common/table/find_elem.h"
#include "common/table/station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/fleet_tables.h"

namespace fleetplan {

// Look-ups of the elements of a problem's tables by name and number (common/table/
// find_elem.h: linear, first match; an empty name finds nothing). `fullName` chooses the
// full name, else the short name.

inline TNodeStation* FindNodeStation(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.nodeStations, name, fullName);
}
inline TNodeStation* FindNodeStationByName(const FleetTables& t, std::string_view name) {
  return FindNodeStation(t, name, true);
}
inline TNodeStation* FindNodeStationByShortName(const FleetTables& t, std::string_view name) {
  return FindNodeStation(t, name, false);
}

inline TRoute* FindRoute(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.routes, name, fullName);
}
inline TRoute* FindRouteByName(const FleetTables& t, std::string_view name) {
  return FindRoute(t, name, true);
}
inline TRoute* FindRouteByShortName(const FleetTables& t, std::string_view name) {
  return FindRoute(t, name, false);
}

inline common::TStation* FindStation(const FleetTables& t, std::string_view name, bool fullName) {
  // Station types come from the `Stations()` call rather than a table member, unlike the other
  // look-ups here.
  return common::FindElem(t.Stations(), name, fullName);
}
inline common::TStation* FindStationByName(const FleetTables& t, std::string_view name) {
  return FindStation(t, name, true);
}
inline common::TStation* FindStationByShortName(const FleetTables& t, std::string_view name) {
  return FindStation(t, name, false);
}
// Returns the position in `Stations()` order, the order `StationFactor` and the station columns of
// a plan follow.
inline int FindStationIndex(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElemIndex(t.Stations(), name, fullName);
}
inline int FindStationIndexByName(const FleetTables& t, std::string_view name) {
  return FindStationIndex(t, name, true);
}
inline int FindStationIndexByShortName(const FleetTables& t, std::string_view name) {
  return FindStationIndex(t, name, false);
}

inline TBus* FindBus(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.buses, name, fullName);
}
inline TBus* FindBusByName(const FleetTables& t, std::string_view name) {
  return FindBus(t, name, true);
}
inline TBus* FindBusByShortName(const FleetTables& t, std::string_view name) {
  return FindBus(t, name, false);
}
// The position in the `buses` table, the order used for e-bus type indices such as `ind_rb_`
// columns.
inline int FindBusIndex(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElemIndex(t.buses, name, fullName);
}
inline int FindBusIndexByName(const FleetTables& t, std::string_view name) {
  return FindBusIndex(t, name, true);
}
inline int FindBusIndexByShortName(const FleetTables& t, std::string_view name) {
  return FindBusIndex(t, name, false);
}

inline TTransformer* FindTransformer(const FleetTables& t, std::string_view name, bool fullName) {
  return common::FindElem(t.transformers, name, fullName);
}
inline TTransformer* FindTransformerByName(const FleetTables& t, std::string_view name) {
  return FindTransformer(t, name, true);
}
inline TTransformer* FindTransformerByShortName(const FleetTables& t, std::string_view name) {
  return FindTransformer(t, name, false);
}

// Matches on an element's number, not its position in the table.
inline common::TStation* FindStationByNumber(const FleetTables& t, int number) {
  return common::FindElemByNumber(t.Stations(), number);
}
inline TBus* FindBusByNumber(const FleetTables& t, int number) {
  return common::FindElemByNumber(t.buses, number);
}
inline TTransformer* FindTransformerByNumber(const FleetTables& t, int number) {
  return common::FindElemByNumber(t.transformers, number);
}
inline TNodeStation* FindNodeStationByNumber(const FleetTables& t, int number) {
  return common::FindElemByNumber(t.nodeStations, number);
}

}  // namespace fleetplan
