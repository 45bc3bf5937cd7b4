#include "battplan/model/vehicles.h"

#include <cmath>

#include "battplan/problem.h"
#include "common/table/table_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/rounding.h"
#include "common/text/sprintf.h"

namespace battplan {

using common::Sprintf;

namespace {

// A first row by its type string; kTooMuchData after the kBadData message when it falls short.
int ParseFirstRow(TProblem& problem, const std::string& line, std::string_view types,
                  std::span<const common::FieldTarget> targets, char separator, std::string* out) {
  const int n = static_cast<int>(types.size());
  const int parsed = common::ParseLine(line, types, targets.first(types.size()), separator);
  if (parsed == n) return 0;
  problem.FormDataError(common::kBadData, parsed, n, nullptr, nullptr, out);
  return common::kTooMuchData;
}

// A row of names of `list` (no "-1"): at most as many as the list holds.
template <class List>
int ReadNameRow(TProblem& problem, common::RowSource rows, std::string& line, char separator, const List& list,
                const common::NameIndex& index, std::string_view setText, std::vector<int32_t>& positions,
                std::string* out) {
  int status = 0;
  problem.ReadRow(rows, line, status, true, out);
  if (line.empty()) return status;
  const int n = common::CountFields(line, separator);
  if (n > static_cast<int>(list.size())) {
    return problem.FormDataError(common::kTooMuchData, n, static_cast<int>(list.size()), nullptr, nullptr, out);
  }
  return problem.NamesToPositions(line, list, index, n, separator, positions, setText, false, out);
}

}  // namespace

float HhMmToHours(float x) {
  const float h = std::floor(common::Round(x, 2));
  return h + (x - h) * 100.0f / 60.0f;
}

float HoursToHhMm(float x) {
  const float h = std::floor(common::Round(x, 2));
  return h + common::Round((x - h) * 0.6f, 2);
}

std::string FormatTime(float hours, bool wrap) {
  if (wrap && hours > 24.0f) hours -= 24.0f;
  const float h = std::floor(common::Round(hours, 2));
  const float m = common::Round((hours - h) * 60.0f, 0);
  if (m >= 60.0f) return Sprintf("%d:%02d", static_cast<int>(h) + 1, 0);
  return Sprintf("%d:%02d", static_cast<int>(h), static_cast<int>(m));
}

int TBus::Import(TProblem& problem, int, common::RowSource rows, std::string& line, char separator,
                 std::string* out, common::NameIndexes* names) {
  int status = 0;
  problem.ReadRow(rows, line, status, true, out);
  if (line.empty()) return status;
  std::string fullName, shortName;
  float chargingTime = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &chargingTime};
  const std::string_view types = problem.TableMode() == 2 ? "ssf" : "ss";
  if (const int rc = ParseFirstRow(problem, line, types, targets, separator, out); rc != 0) return rc;
  if (const int rc = common::CheckDuplicate(problem, *names, fullName, shortName, "buses", out); rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  chargingTime_ = chargingTime;
  if (const int rc = ReadNameRow(problem, rows, line, separator, problem.Batteries(), problem.BatteryNames(),
                                 " in set of batteries", batteries_, out);
      rc != 0)
    return rc;
  batteryMap_.assign(static_cast<size_t>(problem.BatteryCount()), -1);
  for (size_t i = 0; i < batteries_.size(); ++i) batteryMap_[static_cast<size_t>(batteries_[i])] = static_cast<int32_t>(i);
  return 0;
}

void TBus::ToRecord(const TProblem& problem, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  if (problem.TableMode() == 2) record.Add(chargingTime_);
  std::vector<std::string> names;
  for (int32_t b : batteries_) names.push_back(problem.Batteries()[static_cast<size_t>(b)]->GetShortName());
  record.AddNames(std::move(names));
}

int TRoute::Import(TProblem& problem, int, common::RowSource rows, std::string& line, char separator,
                   std::string* out, common::NameIndexes* names) {
  int status = 0;
  problem.ReadRow(rows, line, status, true, out);
  if (line.empty()) return status;
  std::string fullName, shortName;
  float length = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &length};
  if (const int rc = ParseFirstRow(problem, line, "ssf", targets, separator, out); rc != 0) return rc;
  if (const int rc = common::CheckDuplicate(problem, *names, fullName, shortName, "routes", out); rc < 0) return rc;
  const float amounts[] = {length};
  if (const int rc = common::CheckNotNegative(problem, amounts, out); rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  length_ = length;
  return 0;
}

void TRoute::ToRecord(common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(length_);
}

int TTrip::Import(TProblem& problem, int, common::RowSource rows, std::string& line, char separator,
                  std::string* out, common::NameIndexes* names) {
  int status = 0;
  problem.ReadRow(rows, line, status, true, out);
  if (line.empty()) return status;
  std::string fullName, shortName;
  float departure = 0, arrival = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &departure, &arrival};
  if (const int rc = ParseFirstRow(problem, line, "ssff", targets, separator, out); rc != 0) return rc;
  if (const int rc = common::CheckDuplicate(problem, *names, fullName, shortName, "trips", out); rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  departureText_ = departure, arrivalText_ = arrival;
  for (float t : {departure, arrival}) {
    if (t < 0) {
      std::string text = Sprintf("Time <%g> of trip <%s> is negative", t, GetShortName().c_str());
      return problem.FormDataError(kNegativeTime, -1, -1, nullptr, &text, out);
    }
    // hh.mm: the minutes are the two decimals, below 60.
    if (!problem.Hour() && common::Round((t - std::floor(common::Round(t, 2))) * 100.0f, 0) >= 60.0f) {
      std::string text = Sprintf("Time <%g> of trip <%s> is no time hh.mm", t, GetShortName().c_str());
      return problem.FormDataError(kBadMinutes, -1, -1, nullptr, &text, out);
    }
  }
  departure_ = problem.Hour() ? departure : HhMmToHours(departure);
  arrival_ = problem.Hour() ? arrival : HhMmToHours(arrival);
  if (!(arrival_ > departure_)) {
    std::string text = Sprintf("Arrival <%g> of trip <%s> is not after its departure <%g>", arrival,
                               GetShortName().c_str(), departure);
    return problem.FormDataError(kArrivalNotAfterDeparture, -1, -1, nullptr, &text, out);
  }
  return ReadNameRow(problem, rows, line, separator, problem.Routes(), problem.RouteNames(), " in set of routes",
                     routes_, out);
}

void TTrip::ToRecord(const TProblem& problem, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  // The times as read while they are unchanged, else converted back.
  auto written = [&](float hours, float text) {
    if (problem.Hour()) return hours;
    return HhMmToHours(text) == hours ? text : HoursToHhMm(hours);
  };
  record.Add(written(departure_, departureText_));
  record.Add(written(arrival_, arrivalText_));
  std::vector<std::string> names;
  for (int32_t r : routes_) names.push_back(problem.Routes()[static_cast<size_t>(r)]->GetShortName());
  record.AddNames(std::move(names));
}

}  // namespace battplan
