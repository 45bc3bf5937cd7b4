#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"

namespace common {
class TableRecord;
}

namespace battplan {

struct BatteryTables;

// Codes of the trip table.
inline constexpr int kNegativeTime = -820;
inline constexpr int kArrivalNotAfterDeparture = -821;
inline constexpr int kBadMinutes = -822;
inline constexpr int kDayTooLong = -823;

// A bus type and the batteries it can carry ("buses.txt", two rows).
class TBus : public common::TElem {
 public:
  int Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
             const common::NameIndexes* names);
  // Frees the battery list and map.
  void Clear();
  void ToRecord(const BatteryTables& tables, common::TableRecord& record) const;
  // Debug print: the title, then the rows of "buses.txt" with blanks as separators.
  void Print(const BatteryTables& tables, std::FILE* file, const char* title) const;

  float GetChargingTime() const { return chargingTime_; }
  const std::vector<int32_t>& GetBatteries() const { return batteries_; }
  const std::vector<int32_t>& GetBatteryMap() const { return batteryMap_; }

 private:
  float chargingTime_ = 0;
  std::vector<int32_t> batteries_;
  std::vector<int32_t> batteryMap_;
};

// A route and its length ("routes.txt", one row).
class TRoute : public common::TElem {
 public:
  int Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
             const common::NameIndexes* names);
  void ToRecord(common::TableRecord& record) const;

 private:
  float length_ = 0;
};

// A timetabled trip: departure and arrival in hours of the day, the routes it serves
// ("trips.txt", two rows; times in hh.mm unless the tables' hour flag is set).
class TTrip : public common::TElem {
 public:
  int Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
             const common::NameIndexes* names);
  void ToRecord(const BatteryTables& tables, common::TableRecord& record) const;
  // Debug print: the title, then the rows of "trips.txt" with blanks as separators.
  void Print(const BatteryTables& tables, std::FILE* file, const char* title) const;

  float GetDeparture() const { return departure_; }
  float GetArrival() const { return arrival_; }
  void SetTimes(float departure, float arrival) { departure_ = departure, arrival_ = arrival; }

 private:
  std::vector<int32_t> routes_;
  float departure_ = 0;
  float arrival_ = 0;
  // The times as written (hh.mm), so that the tables are written back unchanged.
  float departureText_ = 0;
  float arrivalText_ = 0;
};

// The debug print of an element: the title line when given, then its text rows with blanks
// as separators; the file is flushed.
void PrintRecord(std::FILE* file, const char* title, const common::TableRecord& record);

// Time of day: hh.mm <-> hours.
float HhMmToHours(float x);
float HoursToHhMm(float x);
// "%d:%02d"; with wrap a time above 24 h is taken less 24 h.
std::string FormatTime(float hours, bool wrap);

// Column callbacks of the solution's debug print: a value, and another value of its row or null.
float HoursToMinutes(float x, const float* other);  // x hours in minutes, 2 decimals
float RoundTo5(float x, const float* other);        // x to 5 decimals
float DifferenceOf(float x, const float* other);    // other - x; x without other
// The rest of `other` above x in % of it, 2 decimals; 0 without other or when x >= other.
float PercentOfRest(float x, const float* other);

// Trips ordered by departure, then by arrival: -1, 0 or 1.
int CompareTripTimes(const TTrip& first, const TTrip& second);

}  // namespace battplan
