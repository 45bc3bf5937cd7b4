/*
 * Reads, writes back and prints the bus-type, route and trip elements, and holds the time
 * conversions and column callbacks used around them. Each Import reads the element's scalar row
 * through the context, checks its names against the elements read before it, and validates the
 * values before it stores them. Buses and trips then read a row of short names, which they store
 * as list positions. ToRecord rebuilds an element's table rows from those positions, and Print
 * hands that record to PrintRecord. Trip times are stored in hours of the day, converted from
 * hh.mm unless the tables' hour flag is set.
 */
#include "battplan/model/vehicles.h"

#include <cmath>

#include "battplan/model/record_rows.h"
#include "battplan/problem/battery_tables.h"
#include "battplan/tables/table_descriptors.h"
#include "common/table/table_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/rounding.h"
#include "common/text/sprintf.h"

namespace battplan {

using common::Sprintf;

float HhMmToHours(float x) {
  // Rounding to 2 decimals before the floor keeps a value a hair below a whole hour, such as
  // 7.9999, in hour 8; example: 8.30 gives 8 + 30 / 60 = 8.5.
  const float h = std::floor(common::Round(x, 2));
  return h + (x - h) * 100.0f / 60.0f;
}

float HoursToHhMm(float x) {
  const float h = std::floor(common::Round(x, 2));
  // Inverse of HhMmToHours: 8.5 gives 8 + 0.5 * 0.6 = 8.30.
  return h + common::Round((x - h) * 0.6f, 2);
}

std::string FormatTime(float hours, bool wrap) {
  // Only one day is taken off: 25.5 prints as 1:30, 49 as 25:00.
  if (wrap && hours > 24.0f) hours -= 24.0f;
  const float h = std::floor(common::Round(hours, 2));
  const float m = common::Round((hours - h) * 60.0f, 0);
  // Minutes that round up to 60 carry into the hour: 8.992 h gives 59.52 minutes, rounded to 60,
  // so "9:00".
  if (m >= 60.0f) return Sprintf("%d:%02d", static_cast<int>(h) + 1, 0);
  return Sprintf("%d:%02d", static_cast<int>(h), static_cast<int>(m));
}

float HoursToMinutes(float x, const float*) { return common::Round(x * 60.0f, 2); }

float RoundTo5(float x, const float*) { return common::Round(x, 5); }

float DifferenceOf(float x, const float* other) { return other ? *other - x : x; }

float PercentOfRest(float x, const float* other) {
  // Example: x = 30, other = 40 gives (40 - 30) / 40 * 100 = 25.
  if (!other || *other <= x) return 0;
  return common::Round((*other - x) / *other * 100.0f, 2);
}

void PrintRecord(std::FILE* file, const char* title, const common::TableRecord& record) {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  const std::string rows = record.TextRows(' ');
  std::fwrite(rows.data(), 1, rows.size(), file);
  std::fflush(file);
}

int CompareTripTimes(const TTrip& first, const TTrip& second) {
  auto compare = [](float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); };
  const int byDeparture = compare(first.GetDeparture(), second.GetDeparture());
  // A tie on departure falls back to arrival.
  return byDeparture != 0 ? byDeparture : compare(first.GetArrival(), second.GetArrival());
}

void TBus::Clear() { batteries_.clear(), batteryMap_.clear(); }

int TBus::Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
                 const common::NameIndexes* names) {
  // Emptied first so that a failed import leaves no batteries from an earlier read.
  Clear();
  std::string fullName, shortName;
  float chargingTime = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &chargingTime};
  // The scalar row's layout follows tableMode, as in ToRecord, which writes the charging time only
  // in mode 2.
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kBuses, tables.tableMode), targets, out); rc != 0)
    return rc;
  // The view covers only the first `index` buses, those read before this one; only a negative
  // result stops the import.
  if (const int rc = context.CheckDuplicate(names, common::ElemListView(tables.buses, static_cast<size_t>(index)),
                                            fullName, shortName, "buses", out);
      rc < 0)
    return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  chargingTime_ = chargingTime;
  if (const int rc = ReadNameRow(context, tables.batteries, tables.batteryNames.shortNames, " in set of batteries",
                                 batteries_, out, common::kTooMuchData);
      rc != 0)
    return rc;
  // The map runs over every battery of the tables and gives each one's slot in batteries_, or -1.
  batteryMap_ = PositionMap(batteries_, static_cast<size_t>(tables.BatteryCount()));
  return 0;
}

void TBus::ToRecord(const BatteryTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  if (tables.tableMode == 2) record.Add(chargingTime_);
  std::vector<std::string> names;
  // batteries_ holds positions into tables.batteries, which are turned back into short names here.
  for (int32_t b : batteries_) names.push_back(tables.batteries[static_cast<size_t>(b)]->GetShortName());
  record.AddNames(std::move(names));
}

void TBus::Print(const BatteryTables& tables, std::FILE* file, const char* title) const {
  common::TableRecord record;
  ToRecord(tables, record);
  PrintRecord(file, title, record);
}

int TRoute::Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
                   const common::NameIndexes* names) {
  std::string fullName, shortName;
  float length = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &length};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kRoutes), targets, out); rc != 0)
    return rc;
  if (const int rc = context.CheckDuplicate(names, common::ElemListView(tables.routes, static_cast<size_t>(index)),
                                            fullName, shortName, "routes", out);
      rc < 0)
    return rc;
  const float amounts[] = {length};
  // A negative length is refused before anything is stored.
  if (const int rc = context.CheckNotNegative(amounts, out); rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  length_ = length;
  return 0;
}

void TRoute::ToRecord(common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(length_);
}

int TTrip::Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
                  const common::NameIndexes* names) {
  std::string fullName, shortName;
  float departure = 0, arrival = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &departure, &arrival};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kTrips), targets, out); rc != 0)
    return rc;
  if (const int rc = context.CheckDuplicate(names, common::ElemListView(tables.trips, static_cast<size_t>(index)),
                                            fullName, shortName, "trips", out);
      rc < 0)
    return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  // The values as read are kept so that ToRecord can write them back unchanged.
  departureText_ = departure, arrivalText_ = arrival;
  // Both times are checked before conversion, departure first; the first bad one ends the import.
  for (float t : {departure, arrival}) {
    if (t < 0) {
      std::string text = Sprintf("Time <%g> of trip <%s> is negative", t, GetShortName().c_str());
      return context.FormDataError(kNegativeTime, -1, -1, nullptr, &text, out);
    }
    // hh.mm: the minutes are the two decimals, below 60.
    if (!tables.hour && common::Round((t - std::floor(common::Round(t, 2))) * 100.0f, 0) >= 60.0f) {
      // Example: 8.75 has 75 after the point, which is 60 or more, so it is refused.
      std::string text = Sprintf("Time <%g> of trip <%s> is no time hh.mm", t, GetShortName().c_str());
      return context.FormDataError(kBadMinutes, -1, -1, nullptr, &text, out);
    }
  }
  departure_ = tables.hour ? departure : HhMmToHours(departure);
  arrival_ = tables.hour ? arrival : HhMmToHours(arrival);
  // The comparison is made in hours after conversion; equal times are refused as well.
  if (!(arrival_ > departure_)) {
    std::string text = Sprintf("Arrival <%g> of trip <%s> is not after its departure <%g>", arrival,
                               GetShortName().c_str(), departure);
    return context.FormDataError(kArrivalNotAfterDeparture, -1, -1, nullptr, &text, out);
  }
  // The trip's result is that of its route row; routes_ holds positions into tables.routes.
  return ReadNameRow(context, tables.routes, tables.routeNames.shortNames, " in set of routes", routes_, out,
                     common::kTooMuchData);
}

void TTrip::ToRecord(const BatteryTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  // The times as read while they are unchanged, else converted back.
  auto written = [&](float hours, float text) {
    // With the hour flag the times were read as hours, so they are written as stored.
    if (tables.hour) return hours;
    return HhMmToHours(text) == hours ? text : HoursToHhMm(hours);
  };
  record.Add(written(departure_, departureText_));
  record.Add(written(arrival_, arrivalText_));
  std::vector<std::string> names;
  for (int32_t r : routes_) names.push_back(tables.routes[static_cast<size_t>(r)]->GetShortName());
  record.AddNames(std::move(names));
}

void TTrip::Print(const BatteryTables& tables, std::FILE* file, const char* title) const {
  common::TableRecord record;
  ToRecord(tables, record);
  PrintRecord(file, title, record);
}

}  // namespace battplan
