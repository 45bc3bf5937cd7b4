#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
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

// Codes of the fleet tables.
inline constexpr int kTooManyTrips = -5;
inline constexpr int kTripsOverlap = -8;
inline constexpr int kDischargeRead = -10;
inline constexpr int kDischargeDecreasing = -13;
inline constexpr int kDischargeAboveIdentity = -14;
inline constexpr int kDischargeBelowSmin = -15;
inline constexpr int kDischargeAboveSmax = -16;
inline constexpr int kNoTrips = -824;

// One e-bus's part of a solution, for its element of "solution.json": the chosen battery's
// cost, the SOC at each trip's departure and arrival (two values a trip), and its charging
// intervals (durations, starts and finishes in clock hours).
struct EBusSolution {
  float batteryCost = 0;
  std::span<const double> soc;
  std::span<const float> durations, starts, finishes;
};

// An e-bus of the fleet: its bus type, the batteries it may carry, its trips in the order of
// the day and, for every battery and trip, the discharge function SOC after = f(SOC before).
class TEBus : public common::TElem {
 public:
  // "fleet.txt": three rows (names, bus type, cycles; batteries; trips).
  int Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
             const common::NameIndexes* names);
  // "febuses.txt": the discharge functions, battery by battery, trip by trip.
  int ImportFunctions(common::TableReadContext& context, const BatteryTables& tables, bool expressions, bool points,
                      std::string* out);
  // Period of each trip's departure and arrival (after the tables' periods are formed), and this
  // e-bus's row of ind_ti_ebus (one entry per period).
  void FormPeriods(const BatteryTables& tables, std::span<int32_t> indRow);
  // Frees the batteries with their marks, the trips with their stop times and periods, and
  // the discharge functions.
  void Clear();

  // Batteries usable at station type c (k = -1: their number; k >= 0: the battery-list
  // position of the k-th of them, -1 when there are fewer). With `trace` (the debug bit 0x400)
  // the result goes to the debug log.
  int GetIndBat(const BatteryTables& tables, int c, int k, bool trace = false) const;
  int GetNumBat(const BatteryTables& tables, int c, bool trace = false) const {
    return GetIndBat(tables, c, -1, trace);
  }
  bool SetBattery(int k);
  // The chosen battery's charging function at station type c: 0, -1 (not listed), -15, -16.
  int SetChargingFunction(const BatteryTables& tables, int c);

  void ToRecord(const BatteryTables& tables, common::TableRecord& record) const;
  int FunctionsToRecord(common::TableRecord& record) const;
  // The e-bus's element of "solution.json" (the chosen battery, SOC values, times as "h:mm"):
  // 0 or WriteJsonObject's code; the SOC values must hold two per trip.
  int SolutionToJson(const BatteryTables& tables, std::FILE* file, const EBusSolution& solution) const;
  // Debug print: the title, the text rows of its fleet and discharge-function records with
  // blanks as separators, and the overnight gap.
  void Print(const BatteryTables& tables, std::FILE* file, const char* title) const;

  int GetBus() const { return bus_; }
  const std::vector<int32_t>& GetTrips() const { return trips_; }
  const std::vector<float>& GetStopTimes() const { return stopTimes_; }
  float GetOvernightGap() const { return overnightGap_; }
  float GetCycles() const { return cycles_; }
  const std::vector<int32_t>& GetBatteries() const { return batteries_; }
  const std::vector<int32_t>& GetBatteryMap() const { return batteryMap_; }
  std::vector<int32_t>& Marks() { return marks_; }
  const std::vector<int32_t>& Marks() const { return marks_; }
  const std::vector<int32_t>& DeparturePeriods() const { return departurePeriods_; }
  const std::vector<int32_t>& ArrivalPeriods() const { return arrivalPeriods_; }
  // Puts back periods that FormPeriods gave earlier (a result reported with its own periods).
  void SetPeriods(std::vector<int32_t> departures, std::vector<int32_t> arrivals) {
    departurePeriods_ = std::move(departures), arrivalPeriods_ = std::move(arrivals);
  }
  // The discharge function of battery position b and trip position t.
  const TLinearPieceWiseFunction* Function(int b, int t) const;
  void SetFunction(int slot, std::unique_ptr<TLinearPieceWiseFunction> function);
  int GetChosenBattery() const { return chosenBattery_; }
  int GetChosenPosition() const { return chosenPosition_; }
  float GetLeftValue() const { return leftValue_; }
  float GetRightValue() const { return rightValue_; }

 private:
  int CheckFunction(common::TableReadContext& context, const BatteryTables& tables, const TLinearPieceWiseFunction& f,
                    int b, int t, std::string* out);

  int bus_ = -1;
  std::vector<int32_t> trips_;
  std::vector<float> stopTimes_;
  std::vector<int32_t> batteryMap_;
  std::vector<int32_t> batteries_;
  std::vector<int32_t> marks_;
  std::vector<int32_t> departurePeriods_;
  std::vector<int32_t> arrivalPeriods_;
  float overnightGap_ = 0;
  float cycles_ = 0;
  int chosenBattery_ = 0;
  int chosenPosition_ = 0;
  float leftValue_ = 0, rightValue_ = 0;
  float lowerMargin_ = 0, upperMargin_ = 0;
  std::vector<std::unique_ptr<TLinearPieceWiseFunction>> functions_;
};

}  // namespace battplan
