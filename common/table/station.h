#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_index.h"
#include "common/table/table_descriptor.h"
#include "common/table/table_lines.h"

namespace common {

class TProblemBase;
class TableReadContext;
class TMyBitSet;
class TableRecord;

// "stations.txt": its comment lines and its fields (one row per station type).
inline constexpr std::string_view kStationsHeader[] = {
    "// Format of rows",
    "//Full name,Short name,Nominal power,Capital cost,Operating cost",
};
inline constexpr TableField kStationFields[] = {
    {"fn_c", 's'}, {"sn_c", 's'}, {"po_c", 'f'}, {"cc_cap_c", 'f'}, {"cc_ope_c", 'f'}};

// A charging-station type: nominal power, capital and operating cost of one station, and in
// fleet planning the e-bus types that charge at it. Read from "stations.txt" ("ssfff").
class TStation : public TElem {
 public:
  TStation() = default;
  explicit TStation(std::string_view fullName) : TElem(fullName, {}) {}

  float GetPower() const { return power_; }
  float GetCapitalCost() const { return capitalCost_; }
  float GetOperatingCost() const { return operatingCost_; }
  void SetValues(float power, float capitalCost, float operatingCost) {
    power_ = power, capitalCost_ = capitalCost, operatingCost_ = operatingCost;
  }
  const std::vector<int32_t>& GetBuses() const { return buses_; }
  int GetBusCount() const { return static_cast<int>(buses_.size()); }

  // Names of the stations read so far, for the duplicate checks of a long table.
  struct NameIndexes {
    NameIndex shortNames;
    NameIndex fullNames;
  };

  // Reads and checks one row of "stations.txt" as station number `index`: five fields, no
  // duplicate short or full name among the earlier stations, power above 0 and costs not
  // negative. 0 or a negative code with its message in `out`. Without `names` the station
  // keeps no names when the row is rejected; with them it takes its names before the checks
  // (the index refers to them) and a rejected row's names may stay in the index, so the
  // reader stops at the first rejected row.
  // The row is read through the context; the stations before it are the problem's.
  int Import(TableReadContext& context, const TProblemBase& problem, int index, std::string* out,
             NameIndexes* names = nullptr);

  // Writes the station as a text row ("%s%c%s%c%g%c%g%c%g\n" with the shortest exact numbers)
  // or, with `json`, as a JSON object with the keys fn_c, sn_c, po_c, cc_cap_c, cc_ope_c (the
  // bus types are not written). 0, or WriteJsonObject's negative code (-1 without a file).
  int ToJson(std::FILE* file, char separator, bool json) const;
  // The station's values in the order of kStationFields.
  void ToRecord(TableRecord& record) const;
  // The title with "%s\n" (when given), then the text row with a blank as separator.
  void Print(std::FILE* file, const char* title = nullptr) const;

  // Replaces the e-bus types by the members of the set in increasing order; false (and no
  // e-bus types) when the set is empty.
  bool SetBuses(const TMyBitSet& buses);

 private:
  float power_ = 0;
  float capitalCost_ = 0;
  float operatingCost_ = 0;
  std::vector<int32_t> buses_;
};

}  // namespace common
