/*
 * Reads one battery type from three tables, checks it and writes it back as table records: the
 * name row with its SOC window and cost, then the station types where it charges with a rate each,
 * then one charging function per listed station type, then an optional pair of cycle-cost rows.
 * Import must run first. It fills stations_ and stationMap_, which ImportFunctions walks in list
 * order and ChargingFunction uses to find a slot, and it sets smax_, which ImportCostFunction uses
 * to turn percentages into kWh. Each import clears what it fills, so calling it again replaces the
 * data rather than adding to it.
 */
#include "battplan/model/battery.h"

#include "battplan/model/record_rows.h"
#include "battplan/model/vehicles.h"
#include "battplan/problem/battery_tables.h"
#include "battplan/tables/table_descriptors.h"
#include "common/report/debug_log.h"
#include "common/table/station.h"
#include "common/table/table_writer.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/rounding.h"
#include "common/text/sprintf.h"

namespace battplan {

using common::Sprintf;

// The charging functions are kept in the order of stations_, so clearing the stations without them
// would pair stale functions with new station types.
void TBattery::Clear() {
  stations_.clear(), stationMap_.clear(), rates_.clear();
  ClearFunctions();
  ClearCostFunction();
}

void TBattery::ClearFunctions() { functions_.clear(); }

void TBattery::ClearCostFunction() {
  costFunction_.reset();
  p_.clear(), f_.clear(), inverseF_.clear(), socLevels_.clear();
}

int TBattery::Import(common::TableReadContext& context, const BatteryTables& tables, int index, std::string* out,
                     const common::NameIndexes* names) {
  Clear();
  std::string fullName, shortName;
  float smin = 0, smax = 0, cost = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &smin, &smax, &cost};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kBatteries), targets, out); rc != 0)
    return rc;
  if (const int rc = context.CheckDuplicate(names, common::ElemListView(tables.batteries, static_cast<size_t>(index)),
                                            fullName, shortName, "batteries", out);
      rc < 0)
    return rc;
  // smax is not checked here, but smin >= 0 together with the smin <= smax check below keeps it
  // non-negative too.
  const float amounts[] = {smin, cost};
  if (const int rc = context.CheckNotNegative(amounts, out); rc < 0) return rc;
  MoveNames(std::move(fullName), std::move(shortName));
  smin_ = smin, smax_ = smax, cost_ = cost;
  // Equal values pass: smin == smax is a window of one level.
  if (smin > smax) {
    std::string text = Sprintf("Minimal SOC level <%g> is greater than maximal SOC level <%g>", smin, smax);
    return context.FormDataError(kSocWindow, -1, -1, nullptr, &text, out);
  }

  // Row 2: the station types where it charges; row 3: the charging rates there.
  if (const int rc = ReadNameRow(context, tables.Stations(), *tables.stationNames, " in set of charging stations",
                                 stations_, out, common::kTooMuchData);
      rc != 0)
    return rc;
  std::string& line = context.Line();
  int status = 0;
  // One rate per listed station type. The row is read into a vector of that size, and
  // CheckRowLength then compares the row's field count with it.
  rates_.assign(stations_.size(), 0.0f);
  context.ReadFloatRow(line, rates_, status, context.Separator(), 0.0f, 0.0f, nullptr, nullptr, out);
  if (status != 0) return status;
  if (const int rc = context.CheckRowLength(line, context.Separator(), rates_.size(), out); rc != 0) return rc;
  // One entry per station type of the tables, holding its position in stations_ or -1. For
  // example, stations_ = {4, 1} with 5 station types gives {-1, 1, -1, -1, 0}.
  stationMap_ = PositionMap(stations_, static_cast<size_t>(tables.StationCount()));
  return 0;
}

int TBattery::ImportFunctions(common::TableReadContext& context, const BatteryTables& tables, bool expressions,
                              bool points, std::string* out) {
  ClearFunctions();
  // functions_[s] belongs to stations_[s]; ChargingFunction depends on this order.
  for (size_t s = 0; s < stations_.size(); ++s) {
    auto f = std::make_unique<TLinearPieceWiseFunction>();
    int rowsRead = 0;
    const int rc = f->Read(expressions, context.Rows(), context.Line(), context.Separator(), points, rowsRead);
    // The counter advances by the rows consumed even on failure, so the message below names the
    // line where reading stopped.
    context.SetLineCounter(context.LineCounter() + rowsRead);
    const std::string& station = tables.Stations()[static_cast<size_t>(stations_[s])]->GetShortName();
    if (rc < 0) {
      std::string text = f->ReadErrorText(rc);
      if (text.empty()) text = Sprintf("Invalid data (error %d)", rc);
      text += Sprintf(" in charging function of battery <%s> at charging station <%s>", GetShortName().c_str(),
                      station.c_str());
      // The returned code is the read code minus 10: a read code of -3 gives -13. The text put
      // into out by FormDataError is then replaced by the text with the line number.
      context.FormDataError(rc - 10, -1, -1, nullptr, &text, out);
      if (out) *out = text + Sprintf(" line %d of file", context.LineCounter());
      return rc - 10;
    }
    // A decreasing charging function is refused with the same code as an inverted SOC window.
    if (!f->IsMonotone(true)) {
      std::string text = Sprintf("Charging function of battery <%s> at charging station <%s> is decreasing",
                                 GetShortName().c_str(), station.c_str());
      f->Print(common::DebugLog(), "TBattery::ImportFunctions is nomonotonic");
      context.FormDataError(kSocWindow, -1, -1, nullptr, &text, nullptr);
      if (out) *out = text;
      return kSocWindow;
    }
    functions_.push_back(std::move(f));
  }
  return 0;
}

int TBattery::ImportCostFunction(common::TableReadContext& context, std::string* out) {
  ClearCostFunction();
  std::string& line = context.Line();
  const char separator = context.Separator();
  int status = 0;
  context.ReadRow(line, status, true, nullptr);
  // A battery without a cycle cost has both rows empty; only one of them empty is refused,
  // quoting the other.
  if (status == common::kEmptyLine) {
    // With both rows empty there is no cycle cost: p_ and f_ stay empty and costFunction_ stays
    // null.
    context.ReadRow(line, status, true, nullptr);
    if (status == common::kEmptyLine) return 0;
    // Any status other than an empty line, with no text read, is passed on as the error code.
    if (line.empty()) return context.FormDataError(status, -1, -1, nullptr, nullptr, out);
    std::string text = Sprintf("Row p of battery <%s> is empty, its row f is not", GetShortName().c_str());
    return context.FormRowError(common::kBadData, text, line, context.LineCounter(), out);
  }
  if (line.empty()) return context.FormDataError(status, -1, -1, nullptr, nullptr, out);
  // The field count of p sets the size of both rows, and CheckRowLength then holds the f row to
  // it.
  const int m = common::CountFields(line, separator);
  std::vector<float> p(static_cast<size_t>(m)), f(static_cast<size_t>(m));
  context.ReadFloatRow(line, p, status, separator, 0.0f, 100.0f, nullptr, nullptr, out, false);
  if (status != 0) return status;
  // The p row is copied because the next read overwrites line; LineCounter() - 1 then points back
  // at it if f turns out empty.
  const std::string pRow = line;
  context.ReadRow(line, status, true, nullptr);
  if (status == common::kEmptyLine) {
    std::string text = Sprintf("Row f of battery <%s> is empty, its row p is not", GetShortName().c_str());
    return context.FormRowError(common::kBadData, text, pRow, context.LineCounter() - 1, out);
  }
  if (line.empty()) return context.FormDataError(status, -1, -1, nullptr, nullptr, out);
  context.ReadFloatRow(line, f, status, separator, 1.0f, 0.0f, nullptr, nullptr, out, false);
  if (status != 0) return status;
  if (const int rc = context.CheckRowLength(line, separator, f.size(), out); rc != 0) return rc;
  p_ = std::move(p), f_ = std::move(f);
  for (size_t i = 0; i < p_.size(); ++i) {
    // Each point pairs an SOC level in kWh with 1 / f. For example, p = 80 with smax = 250 gives
    // level 200, and f = 2000 gives 0.0005.
    inverseF_.push_back(1.0f / f_[i]);
    socLevels_.push_back(common::Round(p_[i] * smax_ * 0.01f, 2));
  }
  auto function = std::make_unique<TLinearPieceWiseFunction>(TLinearPieceWiseFunction::FromPoints(socLevels_, inverseF_));
  // When the error code has no text of its own, the not-continuous text is used.
  if (!function->Valid()) {
    std::string reason = TLinearPieceWiseFunction::ErrorText(function->ErrorCode());
    if (reason.empty()) reason = TLinearPieceWiseFunction::ErrorText(kFunctionNotContinuous);
    std::string text = Sprintf("Invalid cycle cost function of battery <%s>: %s", GetShortName().c_str(),
                               reason.c_str());
    return context.FormDataError(kBadCostFunction, -1, -1, nullptr, &text, out);
  }
  costFunction_ = std::move(function);
  return 0;
}

// Two lookups are made: from station type to slot through stationMap_, then from slot to
// functions_. The result is null when the battery does not charge there, or when functions_ is
// shorter than the slot, as before ImportFunctions.
const TLinearPieceWiseFunction* TBattery::ChargingFunction(int station) const {
  if (!ChargesAt(station)) return nullptr;
  const size_t at = static_cast<size_t>(stationMap_[static_cast<size_t>(station)]);
  return at < functions_.size() ? functions_[at].get() : nullptr;
}

// A slot out of range is ignored without notice.
void TBattery::SetFunction(int slot, std::unique_ptr<TLinearPieceWiseFunction> function) {
  if (slot >= 0 && static_cast<size_t>(slot) < functions_.size()) functions_[static_cast<size_t>(slot)] = std::move(function);
}

void TBattery::ToRecord(const BatteryTables& tables, common::TableRecord& record) const {
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(smin_);
  record.Add(smax_);
  record.Add(cost_);
  std::vector<std::string> names;
  for (int32_t s : stations_) {
    // A station index outside the tables is written as an empty name instead of failing.
    names.push_back(s >= 0 && s < tables.StationCount() ? tables.Stations()[static_cast<size_t>(s)]->GetShortName()
                                                         : std::string());
  }
  record.AddNames(std::move(names));
  record.AddArray(std::span<const float>(rates_));
}

void TBattery::Print(const BatteryTables& tables, std::FILE* file, const char* title) const {
  common::TableRecord record;
  ToRecord(tables, record);
  PrintRecord(file, title, record);
}

int TBattery::FunctionsToRecord(common::TableRecord& record) const {
  record.Add(GetShortName());
  for (size_t i = 0; i < functions_.size(); ++i) {
    // An empty slot ends with -12. A function's own record errors are shifted by 10, as read
    // errors are.
    if (!functions_[i]) return -12;
    // The slots are numbered from 1 in the suffix: _1, _2, and so on.
    if (const int rc = functions_[i]->ToRecord(record, Sprintf("_%d", static_cast<int>(i) + 1)); rc < 0) return rc - 10;
  }
  return 0;
}

void TBattery::CostFunctionToRecord(common::TableRecord& record) const {
  // Without a cycle cost the two rows are empty (empty arrays in JSON).
  record.Add(GetShortName());
  record.AddArray(std::span<const float>(p_));
  record.AddArray(std::span<const float>(f_));
}

}  // namespace battplan
