#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"
#include "common/table/table_lines.h"
#include "common/table/table_writer.h"

namespace fleetplan {

struct FleetTables;

// Codes of the node-station tables.
inline constexpr int kNodeStationCannotWrite = -106;
inline constexpr int kChargingTimeUnknownStation = -706;
inline constexpr int kChargingTimeDuplicate = -708;
// Old and upper counts of a station type at a node station lie in [0, kMaxStationsAtNode].
inline constexpr int32_t kMaxStationsAtNode = 20;

// A place where charging stations can stand: the station types allowed there, how many of
// each exist ("old") and may exist at most, and the charging time of every e-bus type at
// every allowed type.
class TNodeStation : public common::TElem {
 public:
  TNodeStation() = default;
  explicit TNodeStation(std::string_view fullName) : common::TElem(fullName, {}) {}

  // Reads the four "nodes_st.txt" rows of one record; `names` are those of the node stations
  // before it, the tables give the station types. 0 or a negative code with its message.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             std::string* out, const common::NameIndexes& names);
  // Reads the charging-time rows of one "nodes_ch_time.txt" record (after its name row).
  int ImportTime(common::TableReadContext& context, const FleetTables& tables, std::string* out);

  // The values of its "nodes_st.txt" record and of its "nodes_ch_time.txt" record (a row
  // of times per allowed station type).
  void ToRecord(const FleetTables& tables, common::TableRecord& record) const;
  void TimeToRecord(const FleetTables& tables, common::TableRecord& record) const;

  // Time of the e-bus type at the station type here; 0 when either is not listed.
  float GetChargingTime(const FleetTables& tables, int stationType, int bus) const;
  // Smallest time of the e-bus type over the allowed types that list it; 0 when none does.
  float GetMinChargingTime(const FleetTables& tables, int bus) const;

  // Stores the transformers that list the node station (a copy) and sizes the work array;
  // an empty list changes nothing.
  void SetLinks(std::span<const int32_t> transformers);

  // Method 20: allows a random number of further station types, with the charging times of
  // "ct_dop.txt" (`times`, the row of station type s starting at offsets[s]).
  void AddRandomTypes(const FleetTables& tables, std::span<const float> times,
                      std::span<const int32_t> offsets);

  void PrintTimes(const FleetTables& tables, std::FILE* file, char separator) const;
  void PrintTimesTitled(const FleetTables& tables, std::FILE* file, const char* title) const;

  const std::vector<int32_t>& GetStationTypes() const { return stationTypes_; }
  int GetStationTypeCount() const { return static_cast<int>(stationTypes_.size()); }
  // Position of each station type of the problem in GetStationTypes(), -1 when not allowed.
  const std::vector<int32_t>& GetPositions() const { return positions_; }
  const std::vector<int32_t>& GetOldCounts() const { return oldCounts_; }
  const std::vector<int32_t>& GetUpperBounds() const { return upperBounds_; }
  int32_t GetTotalOld() const { return totalOld_; }
  const std::vector<float>& GetTimes() const { return times_; }
  int GetTimeCount() const { return static_cast<int>(times_.size()); }
  bool IsRead() const { return read_; }
  bool HasOld() const { return hasOld_; }
  bool TimesRead() const { return timesRead_; }

  const std::vector<int32_t>& GetLinks() const { return links_; }
  int32_t GetExistingLinks() const { return existingLinks_; }
  void SetExistingLinks(int32_t count) { existingLinks_ = count; }
  std::vector<int32_t>& LinkWork() { return linkWork_; }

  bool IsDepot() const { return depot_; }
  void SetDepot(bool depot) { depot_ = depot; }
  float GetTimeInDepot() const { return timeInDepot_; }
  void SetTimeInDepot(float time) { timeInDepot_ = time; }

 private:
  // Positions, total old, has-old and the time count after the types changed.
  void Rebuild(const FleetTables& tables);

  std::vector<int32_t> stationTypes_;
  std::vector<int32_t> positions_;
  std::vector<int32_t> oldCounts_;
  int32_t totalOld_ = 0;
  std::vector<int32_t> upperBounds_;
  std::vector<float> times_;
  bool read_ = false;
  bool hasOld_ = false;
  bool timesRead_ = false;
  std::vector<int32_t> links_;
  int32_t existingLinks_ = 0;
  std::vector<int32_t> linkWork_;
  bool depot_ = false;
  float timeInDepot_ = 0;
};

}  // namespace fleetplan
