#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "battplan/model/piecewise_function.h"
#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"

namespace common {
class TableRecord;
}

namespace battplan {

struct BatteryTables;

// Codes of the battery tables.
inline constexpr int kSocWindow = -11;           // smin > smax; also a decreasing charging function
inline constexpr int kBadCostFunction = -27;     // the cycle-cost points give no function

// A battery type: its SOC window in kWh, its cost, the charging-station types where it
// charges with a charging rate and a charging function each, and its cycle cost function.
class TBattery : public common::TElem {
 public:
  // "batteries.txt": three rows (names, SOC window and cost; station types; rates).
  int Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
             const common::NameIndexes* names);
  // "fbatteries.txt": one charging function per listed station type, after the name row.
  int ImportFunctions(common::TableReadContext& context, const BatteryTables& tables, bool expressions, bool points,
                      std::string* out);
  // "fcbatteries.txt": the rows p (SOC in % of smax) and f (cycles), after the name row.
  int ImportCostFunction(common::TableReadContext& context, std::string* out);

  // Frees the station types with their rates, then the functions.
  void Clear();
  // Frees the charging functions.
  void ClearFunctions();
  // Frees the cycle cost function and its points.
  void ClearCostFunction();

  void ToRecord(const BatteryTables& tables, common::TableRecord& record) const;
  int FunctionsToRecord(common::TableRecord& record) const;
  void CostFunctionToRecord(common::TableRecord& record) const;
  // Debug print: the title, then the rows of "batteries.txt" with blanks as separators.
  void Print(const BatteryTables& tables, std::FILE* file, const char* title) const;

  float GetCost() const { return cost_; }
  float GetSmin() const { return smin_; }
  float GetSmax() const { return smax_; }
  // Position of each station type in the battery's list of station types, -1 when absent.
  const std::vector<int32_t>& GetStationMap() const { return stationMap_; }
  const std::vector<float>& GetRates() const { return rates_; }
  bool ChargesAt(int station) const {
    return station >= 0 && static_cast<size_t>(station) < stationMap_.size() && stationMap_[station] >= 0;
  }
  // The charging function at the station type, or null when the battery does not charge there.
  const TLinearPieceWiseFunction* ChargingFunction(int station) const;
  const TLinearPieceWiseFunction* CostFunction() const { return costFunction_.get(); }
  const std::vector<float>& CostSocLevels() const { return socLevels_; }
  void SetFunction(int slot, std::unique_ptr<TLinearPieceWiseFunction> function);

 private:
  float cost_ = 0;
  float smin_ = 0;  // smin: the lowest SOC level allowed, kWh
  float smax_ = 0;  // smax: the highest SOC level, kWh
  std::vector<int32_t> stations_;
  std::vector<int32_t> stationMap_;
  std::vector<float> rates_;
  // The cycle-cost rows of "fcbatteries.txt": p (SOC in % of smax) and f (the cycles the battery
  // lasts there), with 1 / f and the SOC levels p x smax / 100 (kWh) that the cost function runs on.
  std::vector<float> p_, f_, inverseF_, socLevels_;
  std::vector<std::unique_ptr<TLinearPieceWiseFunction>> functions_;
  std::unique_ptr<TLinearPieceWiseFunction> costFunction_;
};

}  // namespace battplan
