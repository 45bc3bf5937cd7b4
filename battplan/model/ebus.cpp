/*
 * Reads an e-bus: its name row with bus type and cycles, its batteries, its trips in day order,
 * then one discharge function for each battery and trip pair, checked against that battery's SOC
 * window. Import derives the stop time after each trip and the overnight gap. ImportFunctions sets
 * marks_, which GetIndBat reads to offer only batteries that can finish every trip from a full
 * charge. functions_ is stored battery-major (index b × trips + t), as Function and
 * FunctionsToRecord read it. The calls go in order: Import, then ImportFunctions, then
 * FormPeriods, GetIndBat, SetBattery and SetChargingFunction, and finally SolutionToJson.
 */
#include "battplan/model/ebus.h"

#include <algorithm>
#include <cmath>

#include "battplan/model/record_rows.h"
#include "battplan/problem/battery_tables.h"
#include "battplan/tables/table_descriptors.h"
#include "common/json/json_writer.h"
#include "common/lp/mas_options.h"
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/table/table_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/rounding.h"
#include "common/text/sprintf.h"

namespace battplan {

using common::Sprintf;

// bus_, cycles_, overnightGap_ and the chosen battery are not reset here; Import sets the first
// three again.
void TEBus::Clear() {
  batteries_.clear(), batteryMap_.clear(), marks_.clear();
  trips_.clear(), stopTimes_.clear(), departurePeriods_.clear(), arrivalPeriods_.clear();
  functions_.clear();
}

int TEBus::Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
                  const common::NameIndexes* names) {
  Clear();
  std::string fullName, shortName, busName;
  float cycles = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &busName, &cycles};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kFleet), targets, out); rc != 0)
    return rc;
  if (const int rc = context.CheckDuplicate(names, common::ElemListView(tables.ebuses, static_cast<size_t>(index)),
                                            fullName, shortName, "fleet", out);
      rc < 0)
    return rc;
  bus_ = tables.FindBus(busName);
  if (bus_ < 0) {
    std::string text = "Not found <" + common::QuotedRow(busName) + "> in set of buses";
    return context.FormDataError(common::kDuplicateShortName, -1, -1, nullptr, &text, out);
  }
  MoveNames(std::move(fullName), std::move(shortName));
  cycles_ = cycles;

  // Row 2: batteries.
  if (const int rc = ReadNameRow(context, tables.batteries, tables.batteryNames.shortNames, " in set of batteries",
                                 batteries_, out, common::kTooMuchData);
      rc != 0)
    return rc;
  // batteryMap_ maps a battery type index to its position in batteries_, or -1. Every mark starts
  // at 0 and becomes 1 only in ImportFunctions.
  batteryMap_ = PositionMap(batteries_, static_cast<size_t>(tables.BatteryCount()));
  marks_.assign(batteries_.size(), 0);

  // Row 3: trips in the order of the day.
  if (const int rc = ReadNameRow(context, tables.trips, tables.tripNames.shortNames, " in set of trips", trips_, out,
                                 kTooManyTrips);
      rc != 0)
    return rc;
  // At least one trip is required: the gap computation below reads the first and last trip.
  if (trips_.empty()) {
    std::string text = Sprintf("E-bus <%s> has no trips", GetShortName().c_str());
    return context.FormDataError(kNoTrips, -1, -1, nullptr, &text, out);
  }
  const auto& trips = tables.trips;
  auto trip = [&](size_t i) -> const TTrip& { return *trips[static_cast<size_t>(trips_[i])]; };
  stopTimes_.assign(trips_.size(), 0.0f);
  // The first departure minus the last arrival, plus 24 hours. For example, departing at 5.5 and
  // last arriving at 23.0 gives 6.5.
  overnightGap_ = trip(0).GetDeparture() - trip(trips_.size() - 1).GetArrival() + 24.0f;
  // stopTimes_[i] is the wait after trip i before trip i + 1. For example, trips 6–8 and 9–11 give
  // a first stop time of 1. The last slot gets the overnight gap.
  for (size_t i = 1; i < trips_.size(); ++i) {
    const float d = trip(i).GetDeparture() - trip(i - 1).GetArrival();
    // A gap of zero (back-to-back trips) is allowed; only a negative gap is refused.
    if (d < 0) {
      // The code shares its value with the empty-line code, whose row suffix starts without a
      // blank: "line N ".
      std::string text = Sprintf("Trip <%s> departs before trip <%s> arrives ", trip(i).GetShortName().c_str(),
                                 trip(i - 1).GetShortName().c_str());
      return context.FormDataError(kTripsOverlap, -1, -1, nullptr, &text, out);
    }
    stopTimes_[i - 1] = d;
  }
  stopTimes_.back() = overnightGap_;
  // The periods stay -1 until FormPeriods finds them.
  departurePeriods_.assign(trips_.size(), -1);
  arrivalPeriods_.assign(trips_.size(), -1);
  return 0;
}

int TEBus::CheckFunction(common::TableReadContext& context, const BatteryTables& tables,
                         const TLinearPieceWiseFunction& f, int b, int t, std::string* out) {
  // b and t are positions in this e-bus's own lists, turned here into table indices.
  const TBattery& battery = *tables.batteries[static_cast<size_t>(batteries_[static_cast<size_t>(b)])];
  const TTrip& trip = *tables.trips[static_cast<size_t>(trips_[static_cast<size_t>(t)])];
  const float smin = battery.GetSmin(), smax = battery.GetSmax();
  // The place of a fault, composed only when there is one.
  auto where = [&] {
    return Sprintf(" in discharge function of e-bus <%s>, battery <%s>, trip <%s>", GetShortName().c_str(),
                   battery.GetShortName().c_str(), trip.GetShortName().c_str());
  };
  // The function's domain must cover [smin, smax] within 0.001. For example, with smin = 30, a
  // start of 30.0005 passes, while 30.01 fails with kDischargeBelowSmin.
  const float a0 = f.A().front(), bLast = f.B().back();
  const bool belowSmin = static_cast<double>(a0) - smin > 0.001;
  if (belowSmin || static_cast<double>(smax) - bLast > 0.001) {
    common::DebugPrintf("soc_min=%g soc_max=%g ebus=<%s> battery=<%s>\n", smin, smax, GetName().c_str(),
                        battery.GetName().c_str());
    if (std::FILE* log = common::DebugLog()) {
      common::PrintMas(log, f.A().data(), 'f', f.Count(), common::TitledMas("a"));
      common::PrintMas(log, f.B().data(), 'f', f.Count(), common::TitledMas("b"));
    }
    // When both ends fail, only the smin side is reported.
    const int code = belowSmin ? kDischargeBelowSmin : kDischargeAboveSmax;
    std::string text = belowSmin ? Sprintf("Value <%g> is less than <%g>", smin, a0)
                                 : Sprintf("Value <%g> is greater than <%g>", smax, bLast);
    text += where();
    return context.FormDataError(code, -1, -1, nullptr, &text, out);
  }
  if (!f.IsMonotone(true)) {
    f.Print(common::DebugLog(), "TEBus::ImportFunctions is nomonotonic");
    std::string text = "Decreasing function" + where();
    return context.FormDataError(kDischargeDecreasing, -1, -1, nullptr, &text, out);
  }
  // A discharge must not raise the SOC: the value may not exceed its argument.
  if (!f.IsNotGreater(false)) {
    f.Print(common::DebugLog(), "TEBus::ImportFunctions is nogreater");
    std::string text = "Function above the identity" + where();
    return context.FormDataError(kDischargeAboveIdentity, -1, -1, nullptr, &text, out);
  }
  // Feasible when the full battery still ends the trip above smin. The domain may end up to
  // 0.001 below smax: the value is taken at its end then.
  float res = 0;
  const bool computed = f.Value(std::min(smax, bLast), res);
  // A full battery that ends the trip more than 0.001 below smin, or a value that cannot be
  // computed, only clears this battery's mark and returns 0. For example, smax 300, f(300) = 25
  // and smin 30 leave 5 below, so the mark becomes 0.
  if (!computed || (res < smin && static_cast<double>(smin) - res > 0.001)) {
    marks_[static_cast<size_t>(b)] = 0;
    common::DebugPrintf("TEBus::ImportFunctions soc_max=%g soc_min=%g res=%g\nbattery=<%s> trip=<%s>\n", smax,
                        smin, res, battery.GetName().c_str(), trip.GetName().c_str());
    f.Print(common::DebugLog(), "Function");
  }
  return 0;
}

int TEBus::ImportFunctions(common::TableReadContext& context, const BatteryTables& tables, bool expressions,
                           bool points, std::string* out) {
  functions_.clear();
  const size_t nb = batteries_.size(), nt = trips_.size();
  // Battery-major layout: with 2 batteries and 3 trips, battery 1 and trip 2 sit at 1 × 3 + 2 = 5.
  functions_.reserve(nb * nt);
  for (size_t b = 0; b < nb; ++b) {
    // The mark is set before the battery's trips; any trip that CheckFunction finds infeasible
    // clears it, and no later trip sets it again.
    marks_[b] = 1;
    for (size_t t = 0; t < nt; ++t) {
      auto f = std::make_unique<TLinearPieceWiseFunction>();
      int rowsRead = 0;
      const int rc = f->Read(expressions, context.Rows(), context.Line(), context.Separator(), points, rowsRead);
      context.SetLineCounter(context.LineCounter() + rowsRead);
      if (rc < 0) {
        std::string text = f->ReadErrorText(rc);
        if (text.empty()) text = Sprintf("Invalid data (error %d)", rc);
        const auto& battery = *tables.batteries[static_cast<size_t>(batteries_[b])];
        const auto& trip = *tables.trips[static_cast<size_t>(trips_[t])];
        text += Sprintf(" in discharge function of e-bus <%s>, battery <%s>, trip <%s> line %d of file",
                        GetShortName().c_str(), battery.GetShortName().c_str(), trip.GetShortName().c_str(),
                        context.LineCounter());
        // The text already carries the line number, so out is set directly and FormDataError gets
        // no out.
        context.FormDataError(kDischargeRead, -1, -1, nullptr, &text, nullptr);
        if (out) *out = text;
        return kDischargeRead;
      }
      // A rejected function stops the import; an infeasible one only clears its mark inside
      // CheckFunction.
      if (const int code = CheckFunction(context, tables, *f, static_cast<int>(b), static_cast<int>(t), out); code < 0)
        return code;
      functions_.push_back(std::move(f));
    }
  }
  return 0;
}

const TLinearPieceWiseFunction* TEBus::Function(int b, int t) const {
  const size_t at = static_cast<size_t>(b) * trips_.size() + static_cast<size_t>(t);
  // The result is null for a negative b or t, and for any index past the functions read so far.
  return b >= 0 && t >= 0 && at < functions_.size() ? functions_[at].get() : nullptr;
}

void TEBus::SetFunction(int slot, std::unique_ptr<TLinearPieceWiseFunction> function) {
  if (slot >= 0 && static_cast<size_t>(slot) < trips_.size() && static_cast<size_t>(slot) < functions_.size())
    functions_[static_cast<size_t>(slot)] = std::move(function);
}

// indRow gets 1 at each departure period and 2 at each arrival period, and 0 elsewhere; an arrival
// in the same period as a departure overwrites it with 2.
void TEBus::FormPeriods(const BatteryTables& tables, std::span<int32_t> indRow) {
  const std::vector<float>& T = tables.periods.t;
  const int K = tables.periods.Count();
  std::fill(indRow.begin(), indRow.end(), 0);
  // The bound of a time: the first j from p with T[j] equal to it; K for the day's end.
  auto find = [&](float time, int p) {
    // The time is shifted to the planning day and must equal a period bound exactly; otherwise
    // find gives -1.
    const float t = PlanningDayTime(time, tables.periods.shift);
    // The bounds run to K, the day's end. A time found at K is kept as a period but not marked in
    // indRow.
    for (int j = p; j <= K; ++j) {
      if (T[static_cast<size_t>(j)] == t) return j;
    }
    return -1;
  };
  // The search start only moves forward, so each trip is looked up from the last bound found; a
  // time not found leaves the start where it was.
  int p = 0;
  for (size_t i = 0; i < trips_.size(); ++i) {
    const TTrip& trip = *tables.trips[static_cast<size_t>(trips_[i])];
    const int d = find(trip.GetDeparture(), p);
    departurePeriods_[i] = d;
    if (d >= 0 && d < K) indRow[static_cast<size_t>(d)] = 1;
    if (d >= 0) p = d;
    // A back-to-back trip departs in the period where the previous one arrived.
    const int a = find(trip.GetArrival(), p);
    arrivalPeriods_[i] = a;
    if (a >= 0 && a < K) indRow[static_cast<size_t>(a)] = 2;
    if (a >= 0) p = a;
  }
}

// With k < 0 the result is the count of usable batteries at station type c. With k >= 0 it is the
// position in batteries_ of the k-th usable one, or -1. A battery is usable when it is marked
// feasible and charges at c.
int TEBus::GetIndBat(const BatteryTables& tables, int c, int k, bool trace) const {
  auto usable = [&](int position) {
    const int battery = batteries_[static_cast<size_t>(position)];
    return marks_[static_cast<size_t>(position)] == 1 && tables.batteries[static_cast<size_t>(battery)]->ChargesAt(c);
  };
  int count = 0;
  int result = -1;
  // Offers stop counting once the k-th is found. For example, with usable positions 0, 2 and 3, k
  // = 1 gives 2, and k = -1 gives 3.
  auto offer = [&](int position) {
    if (result >= 0 || !usable(position)) return;
    if (count == k) result = position;
    ++count;
  };
  // A restriction naming this e-bus pins it to one battery type, whose mark is not consulted: the
  // count is 1 or 0, and only k = 0 gives its position.
  if (tables.restrictions.selectedEBus == GetNum()) {
    const int b = tables.restrictions.selectedBattery;
    const int position = b >= 0 ? batteryMap_[static_cast<size_t>(b)] : -1;
    const bool charges = position >= 0 && tables.batteries[static_cast<size_t>(b)]->ChargesAt(c);
    if (k < 0) return charges ? 1 : 0;
    return charges && k == 0 ? position : -1;
  }
  // A selection applies unless this e-bus is marked as modified. Candidates then come in the
  // selection's order, and types the e-bus lacks are skipped.
  if (!tables.restrictions.selection.empty() && !tables.restrictions.IsModified(GetNum())) {
    for (int32_t b : tables.restrictions.selection) {
      const int position = batteryMap_[static_cast<size_t>(b)];
      if (position >= 0) offer(position);
    }
  } else {
    for (size_t position = 0; position < batteries_.size(); ++position) offer(static_cast<int>(position));
  }
  const int value = k < 0 ? count : result;
  if (std::FILE* log = common::DebugLog(); trace && log) {
    common::DebugPrintf("TEBus::GetIndBat bus=<%s> number of feasible batteries=%d\n", GetShortName().c_str(), value);
    if (value == 0) {
      // Why none is offered: the e-bus's batteries, their marks, the selection and the map.
      auto print = [&](const std::vector<int32_t>& values, const char* title) {
        common::PrintMas(log, values.data(), 'i', static_cast<int>(values.size()), common::TitledMas(title));
      };
      print(batteries_, "ind_bat_ebus");
      print(marks_, "feas_bat");
      print(tables.restrictions.selection, "ind_bat_sel");
      print(batteryMap_, "ind_num_bat_ebus");
      common::DebugPrintf("\n");
    }
  }
  return value;
}

// k is a position in batteries_; chosenBattery_ holds the table index.
bool TEBus::SetBattery(int k) {
  if (k < 0 || static_cast<size_t>(k) >= batteries_.size()) return false;
  chosenBattery_ = batteries_[static_cast<size_t>(k)];
  chosenPosition_ = k;
  return true;
}

// Needs a successful SetBattery first. The result is -1 when the battery does not charge at c.
// Otherwise the margins measure how far the charging function's range reaches beyond the SOC
// window. For example, smin 30 with a left value of 20 gives a margin of 10, while a left value of
// 35 gives -5 and the result -15.
int TEBus::SetChargingFunction(const BatteryTables& tables, int c) {
  const TBattery& battery = *tables.batteries[static_cast<size_t>(chosenBattery_)];
  const TLinearPieceWiseFunction* f = battery.ChargingFunction(c);
  if (!f) return -1;
  leftValue_ = f->LeftValue();
  rightValue_ = f->RightValue();
  lowerMargin_ = battery.GetSmin() - leftValue_;
  upperMargin_ = rightValue_ - battery.GetSmax();
  if (lowerMargin_ < 0) return -15;
  if (upperMargin_ < 0) return -16;
  return 0;
}

void TEBus::ToRecord(const BatteryTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  // An e-bus without a bus type writes "-1".
  record.Add(bus_ >= 0 ? tables.buses[static_cast<size_t>(bus_)]->GetShortName() : std::string("-1"));
  record.Add(cycles_);
  std::vector<std::string> batteries, trips;
  for (int32_t b : batteries_) batteries.push_back(tables.batteries[static_cast<size_t>(b)]->GetShortName());
  for (int32_t t : trips_) trips.push_back(tables.trips[static_cast<size_t>(t)]->GetShortName());
  record.AddNames(std::move(batteries));
  record.AddNames(std::move(trips));
}

int TEBus::FunctionsToRecord(common::TableRecord& record) const {
  record.Add(GetShortName());
  const size_t nt = trips_.size();
  for (size_t i = 0; i < functions_.size(); ++i) {
    if (!functions_[i]) return -12;
    // Index i is split into battery and trip, both counted from 1: with 3 trips, i = 5 gives
    // "_2_3".
    const std::string suffix = Sprintf("_%d_%d", static_cast<int>(i / nt) + 1, static_cast<int>(i % nt) + 1);
    if (const int rc = functions_[i]->ToRecord(record, suffix); rc < 0) return rc - 10;
  }
  return 0;
}

int TEBus::SolutionToJson(const BatteryTables& tables, std::FILE* file, const EBusSolution& solution) const {
  const size_t nt = trips_.size();
  // soc holds a departure and an arrival value per trip, soc[2i] and soc[2i + 1]; with fewer
  // values nothing is written.
  if (solution.soc.size() < 2 * nt) return common::kJsonNoFile;
  std::vector<float> socDeparture(nt), socArrival(nt);
  std::vector<std::string> departures(nt), arrivals(nt);
  for (size_t i = 0; i < nt; ++i) {
    const TTrip& trip = *tables.trips[static_cast<size_t>(trips_[i])];
    socDeparture[i] = common::Round(static_cast<float>(solution.soc[2 * i]), 2);
    socArrival[i] = common::Round(static_cast<float>(solution.soc[2 * i + 1]), 2);
    departures[i] = FormatTime(trip.GetDeparture(), true);
    arrivals[i] = FormatTime(trip.GetArrival(), true);
  }
  auto times = [](std::span<const float> hours) {
    std::vector<std::string> texts;
    for (float h : hours) texts.push_back(FormatTime(h, true));
    return texts;
  };
  const std::vector<std::string> durations = times(solution.durations), starts = times(solution.starts),
                                 finishes = times(solution.finishes);
  float total = 0;
  // ct_eb is the sum of the charging durations, written as a time.
  for (float d : solution.durations) total += d;
  const TBattery& battery = *tables.batteries[static_cast<size_t>(chosenBattery_)];
  return common::WriteJsonObject(
      file,
      {{"sn_eb", GetShortName()},
       {"sn_bat", battery.GetShortName()},
       {"cst_bat", solution.batteryCost},
       {"ct_eb", FormatTime(total, true)}},
      {{"SOC_d", std::span<const float>(socDeparture)},
       {"T_d", std::span<const std::string>(departures)},
       {"SOC_a", std::span<const float>(socArrival)},
       {"T_a", std::span<const std::string>(arrivals)},
       {"ct_i", std::span<const std::string>(durations)},
       {"ts_i", std::span<const std::string>(starts)},
       {"tf_i", std::span<const std::string>(finishes)}});
}

void TEBus::Print(const BatteryTables& tables, std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  common::TableRecord fleet, functions;
  ToRecord(tables, fleet);
  FunctionsToRecord(functions);
  const std::string rows = fleet.TextRows(' ') + functions.TextRows(' ');
  std::fwrite(rows.data(), 1, rows.size(), file);
  // The last line is the overnight gap derived in Import.
  std::fprintf(file, "%g\n", overnightGap_);
  std::fflush(file);
}

}  // namespace battplan
