#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/table_lines.h"
#include "common/table/table_writer.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"

namespace fleetplan {

struct FleetTables;
class TNode;

// Codes of the vehicle tables.
inline constexpr int kBusesBadRowCount = -702;
inline constexpr int kTooManyBusTypes = -703;
inline constexpr int kStationWithoutBuses = -704;
inline constexpr int kBusesCannotWrite = -102;
inline constexpr int kObligeUnknownBus = -605;
inline constexpr int kObligeDuplicateBus = -606;

// An e-bus type: passenger capacity, capital cost, the charging-station types it can use
// and, optionally, obligatory charging stops.
class TBus : public common::TElem {
 public:
  TBus() = default;
  explicit TBus(std::string_view fullName) : common::TElem(fullName, {}) {}

  // Reads the two "buses.txt" rows of e-bus type `index` from the context; the tables give
  // the station types. With `names` (the e-bus types before it) duplicates are found through
  // the index, else in the list in the tables. 0 or a negative code.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             std::string* out, const common::NameIndexes* names = nullptr);
  // Reads one "nodes_nm.txt" row of obligatory stops (graph nodes).
  int ImportStops(common::TableReadContext& context, const FleetTables& tables, std::string* out);
  // The values of its "buses.txt" record.
  void ToRecord(const FleetTables& tables, common::TableRecord& record) const;
  void Print(const FleetTables& tables, std::FILE* file, const char* title = nullptr) const;

  void Clear();       // station types and stops
  void ClearStops();

  float GetCapacity() const { return capacity_; }
  float GetCapitalCost() const { return capitalCost_; }
  const std::vector<int32_t>& GetStationTypes() const { return stationTypes_; }
  int GetStationTypeCount() const { return static_cast<int>(stationTypes_.size()); }
  // Position of each station type of the problem in GetStationTypes(), -1 when not usable.
  const std::vector<int32_t>& GetPositions() const { return positions_; }
  int32_t GetChosenStationType() const { return chosenStationType_; }
  const std::vector<TNode*>& GetStops() const { return stops_; }
  int GetStopCount() const { return static_cast<int>(stops_.size()); }
  int32_t GetSpecialMark() const { return specialMark_; }
  void SetSpecialMark(int32_t mark) { specialMark_ = mark; }

 private:
  float capacity_ = 0;
  float capitalCost_ = 0;
  std::vector<int32_t> stationTypes_;
  std::vector<int32_t> positions_;
  int32_t chosenStationType_ = 0;
  std::vector<TNode*> stops_;
  int32_t specialMark_ = 1;
};

// A conventional bus type serving the routes today.
class TCBus : public common::TElem {
 public:
  TCBus() = default;
  explicit TCBus(std::string_view fullName) : common::TElem(fullName, {}) {}

  // Reads one "cbuses.txt" row (full name, short name, capacity). 0 or a negative code.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             std::string* out, const common::NameIndexes* names = nullptr);
  void ToRecord(common::TableRecord& record) const;
  void Print(std::FILE* file, const char* title = nullptr) const;

  float GetCapacity() const { return capacity_; }

 private:
  float capacity_ = 0;
};

}  // namespace fleetplan
